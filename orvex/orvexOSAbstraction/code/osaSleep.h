/*
  Blocks the calling thread for a number of seconds. A time of zero or less, or one that is not a
  number, returns at once.
*/
#ifndef _osaSleep_h
#define _osaSleep_h

void osaSleep(double timeInSeconds);

#endif // _osaSleep_h
