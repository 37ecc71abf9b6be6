#pragma once

#include "cli/Options.h"

#include <QString>

#include <array>
#include <atomic>
#include <csignal>

namespace cli {

// One symbol per line of --batch, each to its file named by the --output
// pattern, with a progress line on a terminal; returns the exit status.
// SIGINT and SIGTERM stop it between lines, leaving only whole files.
int runBatch(const Settings& settings, const jobs::ReadBack& readBack);

// Catches SIGINT and SIGTERM for as long as it lives, then puts back what was
// there. A signal the caller ignores (a shell's background job) stays ignored.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Set once a signal is caught.
    const std::atomic<bool>* stop() const;
    // The signal that stopped the run, or 0.
    int caught() const;
    // What the signal did, as the shell's user knows it: "interrupted" or "terminated".
    QString how() const;

  private:
    static constexpr std::array<int, 2> kSignals = {SIGINT, SIGTERM};
    std::array<struct sigaction, 2> m_old{};
    std::array<bool, 2> m_installed{};
};

} // namespace cli
