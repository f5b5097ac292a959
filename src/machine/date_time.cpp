#include "machine/date_time.h"

#include <algorithm>
#include <ctime>

namespace soran {

DateTime local_date_time() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  localtime_r(&ts.tv_sec, &local);
  DateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.weekday = local.tm_wday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = std::min(local.tm_sec, 59);  // a leap second reads as the second before it
  t.centisecond = static_cast<int>(ts.tv_nsec / 10'000'000);
  return t;
}

}  // namespace soran
