// Unit factors: a quantity is a count times its unit, in the family's base unit.
#pragma once

// Each member is computed from the base or the previous member in double precision, in this
// order; cmnNanosecond is therefore one step below the double nearest to 1e-9.

// Length, base unit the metre.
const double cmnMeter = 1.0;
const double cmnMillimeter = cmnMeter / 1000.0;
const double cmnDecameter = 10.0 * cmnMeter;
const double cmnKilometer = 1000.0 * cmnMeter;
const double cmnMegameter = 1000.0 * cmnKilometer;

// Mass, base unit the kilogram.
const double cmnKilogram = 1.0;
const double cmnGram = cmnKilogram / 1000.0;
const double cmnMilligram = cmnGram / 1000.0;
const double cmnDecagram = cmnKilogram / 100.0;
const double cmnTon = 1000.0 * cmnKilogram;

// Time, base unit the second.
const double cmnSecond = 1.0;
const double cmnMillisecond = cmnSecond / 1000.0;
const double cmnMicrosecond = cmnMillisecond / 1000.0;
const double cmnNanosecond = cmnMicrosecond / 1000.0;
const double cmnMinute = 60.0 * cmnSecond;
const double cmnHour = 60.0 * cmnMinute;
const double cmnDay = 24.0 * cmnHour;
