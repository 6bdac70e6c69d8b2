/*
  Time functions of the process: seconds of the high-resolution counter (the clock of
  time-outs), and local date and time strings for log displays and file names.

  The date and time strings use local time. With the delimiter ':' the date is joined by '-'
  and set apart from the time by one space ("2010-03-05 07:08:09"); any other delimiter goes
  between all fields ("2010-03-05-07-08-09"). A time that is not a representable local date
  gives an empty string and a log line.
*/
#pragma once

#include <string>

// seconds since the counter's start; 0 with a log line when there is no counter
double osaGetTime(void);

// now, to the second
void osaGetDateTimeString(std::string & result, char delimiter = ':');
// the given seconds since 1970, with milliseconds
void osaGetDateTimeStringMilliseconds(std::string & result, double seconds, char delimiter = ':');
// hour, minute, second and milliseconds of the given seconds since 1970, all joined by the delimiter
void osaGetTimeString(std::string & result, double seconds, char delimiter = ':');
// year, month and day of the given seconds since 1970, joined by the delimiter
void osaGetDateString(std::string & result, double seconds, char delimiter = ':');
// now, as hour:minute:second
void osaGetHourMinuteSecondString(std::string & result);
