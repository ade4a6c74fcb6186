// The tool's exit statuses and what each means. --help lists them from here,
// and so does the man page, which app/man_page.cpp writes at build time.
#pragma once

namespace quorvane {

enum class ExitStatus : int { Done = 0, Failed = 1, UsageError = 2, LoadFailed = 3, TimedOut = 4, WriteFailed = 5 };

struct ExitStatusMeaning {
  ExitStatus status;
  const char* meaning;
};

inline constexpr ExitStatusMeaning kExitStatuses[] = {
    {ExitStatus::Done, "the markup was written, or the window was closed, or the help or the version was printed"},
    {ExitStatus::Failed,
     "the page's tables could not be read; for the window: no display could be opened, or an error ended the program"},
    {ExitStatus::UsageError, "a usage error"},
    {ExitStatus::LoadFailed,
     "the page could not be loaded, or the process that renders it ended before it was ready; or the file given is "
     "missing, cannot be read or is no regular file"},
    {ExitStatus::TimedOut,
     "the page was not ready within --timeout, or, without it, its load did not move on for 60 seconds"},
    {ExitStatus::WriteFailed, "standard output could not be written"},
};

constexpr int Code(ExitStatus status) { return static_cast<int>(status); }

}  // namespace quorvane
