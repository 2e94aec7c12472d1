#pragma once
// Process information (libproc): every process id, a process's executable path and its start
// time, from the simulated Mac's "processes". Failures come back as the calls' own answers: -1 or
// 0 and no output, never an exception.
#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace platform::procinfo {

inline constexpr std::uint32_t kPathMax = 4096;  // PROC_PIDPATHINFO_MAXSIZE

// proc_listallpids: with buffer == nullptr the number of processes; otherwise up to bufferCount
// ids written in list order, answering how many. -1 when the process list cannot be read.
int listAllPids(pid_t* buffer, int bufferCount);

// proc_pidpath: the executable path, NUL-terminated, answering its length; 0 when the process
// is unknown, has no readable path, or the path does not fit in bufferSize bytes.
int pidPath(pid_t pid, char* buffer, std::uint32_t bufferSize);

// The start time of proc_pidinfo(PROC_PIDTBSDINFO): pbi_start_tvsec and pbi_start_tvusec.
struct StartTime {
    std::int64_t seconds = 0;
    std::int64_t microseconds = 0;
};
// nullopt unless the whole answer could be read.
std::optional<StartTime> startTime(pid_t pid);

}  // namespace platform::procinfo
