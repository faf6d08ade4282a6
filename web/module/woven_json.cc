#include "woven_json.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "json_number.h"
#include "sort_items.h"
#include "woven_statements.h"

namespace {

// Ticks in a quarter note: every tuplet up to 13 in the quarter, and
// divisions down to a 1024th, land on a whole number of them. The spans not
// searched are given in ticks, for the host to divide (post.js, and the
// tests): printing a fraction of a quarter would bring in printf's numbers.
constexpr double kTicksPerQuarter = 256.0 * 9 * 5 * 7 * 11 * 13;
// Times within this many quarter notes of each other are the same moment.
constexpr double kSameMoment = 1e-9;

// The notes with their times in ticks: the times within kSameMoment of the
// one before them, in order, take its moment, so that a start that the
// nearest double puts a hair off another is the same moment.
std::vector<TimedNote> timed_notes(const double* times, const int* pcs,
                                   const int* parts, int count) {
  const std::size_t size = 2 * static_cast<std::size_t>(std::max(count, 0));
  const std::vector<int> order =
      sorted_places(static_cast<int>(size),
                    [&](int a, int b) { return times[a] < times[b]; });
  std::vector<std::int64_t> ticks(size);
  double moment = 0;
  for (std::size_t k = 0; k < size; ++k) {
    const double t = times[order[k]];
    if (k == 0 || t - times[order[k - 1]] > kSameMoment) moment = t;
    ticks[order[k]] = std::llround(moment * kTicksPerQuarter);
  }
  std::vector<TimedNote> notes(static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t i = 0; i < notes.size(); ++i)
    notes[i] = {ticks[2 * i], ticks[2 * i + 1], pcs[i], parts[i]};
  return notes;
}

// A silence of a 4/4 measure is allowed, and one a tick over it: two ends
// rounded to ticks may be a tick further apart than the times.
constexpr std::int64_t kLongestSilence =
    4 * static_cast<std::int64_t>(kTicksPerQuarter) + 1;

// A form as the page labels it with "0 = primera nota": Pn the row moved up
// n, In its inversion beginning n above the row's first note, Rn and RIn
// their retrogrades.
void label(const int* row, Operation form, std::string& out) {
  static const char* const kLetters[] = {"P", "I", "R", "RI"};
  const bool inverted = form.kind == kTI || form.kind == kRTI;
  out += "\"op\":\"";
  out += kLetters[form.kind];
  out += "\",\"n\":";
  append_number(out, inverted ? mod12(form.n - 2 * row[0]) : form.n);
}

}  // namespace

// The roles are in the names, as in the declaration.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string woven_json(const int* row, const double* times, const int* pcs,
                       const int* parts, int count) {
  const std::vector<TimedNote> notes = timed_notes(times, pcs, parts, count);
  WovenSearch search;
  find_woven_statements(row, notes.data(), static_cast<int>(notes.size()),
                        kLongestSilence, &search);
  std::vector<char> held(notes.size(), 0);
  std::string out = "{\"statements\":[";
  for (std::size_t k = 0; k < search.statements.size(); ++k) {
    const WovenStatement& s = search.statements[k];
    out += k > 0 ? ",{" : "{";
    label(row, s.form, out);
    out += ",\"notes\":[";
    for (std::size_t j = 0; j < s.notes.size(); ++j) {
      if (j > 0) out += ',';
      append_number(out, s.notes[j]);
      held[s.notes[j]] = 1;
    }
    out += "]}";
  }
  out += "],\"left\":[";
  bool first = true;
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (held[i] != 0) continue;
    if (!first) out += ',';
    first = false;
    append_number(out, static_cast<std::int64_t>(i));
  }
  out += "],\"unsearched\":[";
  for (std::size_t k = 0; k < search.unsearched.size(); ++k) {
    out += k > 0 ? ",{\"from\":" : "{\"from\":";
    append_number(out, search.unsearched[k].from);
    out += ",\"to\":";
    append_number(out, search.unsearched[k].to);
    out += '}';
  }
  out += "]}";
  return out;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
const char* dodeca_find_woven_statements(const int* row, const double* times,
                                         const int* pcs, const int* parts,
                                         int count) {
  static std::string json;
  json = woven_json(row, times, pcs, parts, count);
  return json.c_str();
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int dodeca_propose_woven_row(const double* times, const int* pcs,
                             const int* parts, int count, int* out) {
  const std::vector<TimedNote> notes = timed_notes(times, pcs, parts, count);
  return propose_woven_row(notes.data(), static_cast<int>(notes.size()),
                           kLongestSilence, out)
             ? 1
             : 0;
}
