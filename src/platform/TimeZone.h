#pragma once
// The process's idea of the local time zone. The C library reads it once and keeps it; after a
// time-zone change the cache has to be dropped so local-time conversions see the new zone.
namespace platform::timezone {

// Re-reads TZ (or the system's zone file when TZ is unset).
void resetSystemTimeZone();

}  // namespace platform::timezone
