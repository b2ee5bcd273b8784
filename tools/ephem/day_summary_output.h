// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The day summary's records written out: an aligned table for people, CSV and JSON lines for
// programs. Each writer formats a record and decides nothing about it; every line ends with its
// line end.
#include "tools/ephem/day_summary.h"
#include "tools/ephem/output.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace ephem
{

// The table: a header line of titles, then a line a day in fixed columns, times "hh:mm" of UTC,
// a missing value "-", the window "hh:mm-hh:mm" with "+N" on an end N days later, "<" on one
// that began earlier and ">" on one that goes on; the Moon's mark last.
std::string dayTableHeader(bool withDx);
std::string dayTableLine(const DaySummary& day, bool withDx);

// CSV: a header of names without blanks, then a line a day, times "YYYY-MM-DDThh:mm:00Z", a
// missing value an empty cell, the window's cut 1 or 0.
std::string dayCsvHeader(bool withDx);
std::string dayCsvLine(const DaySummary& day, bool withDx);

// JSON: an object a day (no header), numbers in their shortest form, null for a missing value.
std::string dayJsonLine(const DaySummary& day, bool withDx);

// Writes days lines from 0h UTC of the date of first (seconds since 1900), each line as soon
// as its day is done; ranked: all of them at the end, best first. With kept, the days also go
// there, in order of date.
void writeDaySummary(Ephemeris& ephemeris, std::int64_t first, int days, OutputFormat format,
                     bool ranked, std::ostream& out, std::vector<DaySummary>* kept);

} // namespace ephem
