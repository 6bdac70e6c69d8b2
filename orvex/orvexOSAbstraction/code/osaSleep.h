/*
  Blocks the calling thread for a number of seconds. A time of zero or less, or one that is not a
  number, returns at once.
*/
#pragma once

void osaSleep(double timeInSeconds);
