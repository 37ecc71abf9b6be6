#pragma once

#include <QStringView>

namespace jobs {

// Letters to change, add or take away to make one name the other: how near a
// mistyped symbology or label product is to a real one.
int editDistance(QStringView a, QStringView b);

} // namespace jobs
