/*
 * Turns flat line data into Line views, runs find_statements over them and writes the exact and
 * near statements as one JSON object. lines_of lets both C entry points take lines as one array of
 * sets plus a length per line. The Line views point into that array, so it must stay alive through
 * each search.
 */
#include "statements_json.h"

#include <vector>

#include "json_number.h"

namespace {

const char* const kKinds[] = {"T", "TI", "RT", "RTI"};
const char* const kNearKinds[] = {"cambiada", "intercambiadas", "falta",
                                  "sobra"};

// The fields every statement has, without braces.
void fields(std::string& out, int line, int first, int last, Operation form) {
  out += "\"line\":";
  append_number(out, line);
  out += ",\"first\":";
  append_number(out, first);
  out += ",\"last\":";
  append_number(out, last);
  out += ",\"op\":\"";
  out += kKinds[form.kind];
  out += "\",\"n\":";
  append_number(out, form.n);
}

std::vector<Line> lines_of(const int* sets, const int* lengths,
                           int line_count) {
  std::vector<Line> lines;
  lines.reserve(static_cast<std::size_t>(line_count));
  for (int i = 0; i < line_count; ++i) {
    // Line i starts where line i-1 ended: lengths {3,2} give sets[0..2] and sets[3..4].
    lines.push_back({sets, lengths[i]});
    sets += lengths[i];
  }
  return lines;
}

}  // namespace

std::string statements_json(const int* row, const Line* lines, int line_count) {
  std::vector<Statement> statements;
  std::vector<NearStatement> near;
  find_statements(row, lines, line_count, &statements, &near);
  std::string out;
  // Reserves about 64 bytes per statement; the output does not depend on it.
  out.reserve(64 * (statements.size() + near.size()) + 32);
  out += "{\"statements\":[";
  for (std::size_t i = 0; i < statements.size(); ++i) {
    const Statement& s = statements[i];
    out += i > 0 ? ",{" : "{";
    fields(out, s.line, s.first, s.last, s.form);
    out += '}';
  }
  out += "],\"near\":[";
  for (std::size_t i = 0; i < near.size(); ++i) {
    const NearStatement& s = near[i];
    out += i > 0 ? ",{" : "{";
    fields(out, s.line, s.first, s.last, s.form);
    out += ",\"kind\":\"";
    // kNearKinds is indexed by the near statement's kind and gives the page's Spanish word for it.
    out += kNearKinds[s.kind];
    out += "\",\"position\":";
    append_number(out, s.position);
    out += ",\"pc\":";
    append_number(out, s.pc);
    out += '}';
  }
  out += "]}";
  return out;
}

// The roles are in the names, as in the declaration.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
const char* dodeca_find_statements(const int* row, const int* sets,
                                   const int* lengths, int line_count) {
  static std::string json;
  const std::vector<Line> lines = lines_of(sets, lengths, line_count);
  json = statements_json(row, lines.data(), line_count);
  return json.c_str();
}

int dodeca_propose_row(const int* sets, const int* lengths, int line_count,
                       int* out) {
  const std::vector<Line> lines = lines_of(sets, lengths, line_count);
  return propose_row(lines.data(), line_count, out) ? 1 : 0;
}
