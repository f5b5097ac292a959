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

// The local date and time of the host now, as the hosts that show the program to a person give
// it to the machine (a test host keeps a clock of its own).
DateTime local_date_time();

}  // namespace soran
