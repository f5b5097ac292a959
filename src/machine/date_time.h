// The date and time of day as the operating system gives them.
#pragma once

namespace soran {

struct DateTime {
  int year = 2000;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int weekday = 6;  // 0 Sunday .. 6 Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int centisecond = 0;
};

}  // namespace soran
