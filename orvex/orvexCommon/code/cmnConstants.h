// Mathematical constants.
#pragma once

const double cmnPI = 3.141592653589793;
const double cmnPI_2 = cmnPI / 2.0;
const double cmnPI_4 = cmnPI / 4.0;
const double cmn2PI = 2.0 * cmnPI;

// Multiply degrees by it to get radians, and radians by the other to get degrees.
const double cmnDegreesToRadians = cmnPI / 180.0;
const double cmnRadiansToDegrees = 180.0 / cmnPI;
