/*
 * Makes the C library set up its time zone again through tzset().
 */
#include "platform/TimeZone.h"

#include <ctime>

namespace platform::timezone {

void resetSystemTimeZone() {
    ::tzset();
}

}  // namespace platform::timezone
