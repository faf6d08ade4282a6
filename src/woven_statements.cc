#include "woven_statements.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace {

// How much work the search does before it calls a passage too tangled to
// search exactly: steps of the chains tried from one moment for one form, and
// in all; choices among the chains of one passage, and in all. A woven canon
// of 128 notes takes a few thousand of each.
constexpr long kStepsFromOneMoment = 20000;
constexpr long kAllSteps = 3000000;
constexpr long kChoicesInOnePassage = 2000000;
constexpr long kAllChoices = 20000000;
// The proposal tries this many steps of chains from each note, and this many
// of the rows they suggest.
constexpr long kProposalStepsFromOneNote = 4000;
constexpr long kAllProposalSteps = 2000000;
constexpr int kRowsTried = 8;

// The notes in time order, grouped by the moment they start.
struct Score {
  const TimedNote* notes;
  int count;
  std::int64_t limit;
  std::vector<int> order;        // by start, then pitch class, then index
  std::vector<int> group_begin;  // group g: order[group_begin[g]] on
  // Group g's notes of pitch class p: order[pc_begin[13 g + p]] to
  // order[pc_begin[13 g + p + 1]].
  std::vector<int> pc_begin;
  std::vector<std::int64_t> group_start;
  std::vector<int> group_of;  // by note index
};

void make_score(const TimedNote* notes, int count, Score* s) {
  s->notes = notes;
  s->count = count;
  s->order.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) s->order[i] = i;
  std::sort(s->order.begin(), s->order.end(), [&](int a, int b) {
    if (notes[a].start != notes[b].start)
      return notes[a].start < notes[b].start;
    return notes[a].pc != notes[b].pc ? notes[a].pc < notes[b].pc : a < b;
  });
  s->group_of.assign(static_cast<std::size_t>(count), 0);
  for (int k = 0; k < count; ++k) {
    const int i = s->order[k];
    if (k == 0 || notes[i].start != s->group_start.back()) {
      s->group_begin.push_back(k);
      s->group_start.push_back(notes[i].start);
    }
    s->group_of[i] = static_cast<int>(s->group_start.size()) - 1;
  }
  s->group_begin.push_back(count);
  for (std::size_t g = 0; g + 1 < s->group_begin.size(); ++g) {
    int k = s->group_begin[g];
    for (int p = 0; p <= kNotas; ++p) {
      while (k < s->group_begin[g + 1] && notes[s->order[k]].pc < p) ++k;
      s->pc_begin.push_back(k);
    }
  }
}

// Where group g's notes of pitch class p begin in the order, and end.
int pc_first(const Score& s, int g, int p) { return s.pc_begin[13 * g + p]; }
int pc_end(const Score& s, int g, int p) { return s.pc_begin[13 * g + p + 1]; }

int group_count(const Score& s) {
  return static_cast<int>(s.group_start.size());
}

// The first group that may follow a step of group `last` whose notes end at
// `reached`: it starts there or later, and after the step itself.
int next_group(const Score& s, int last, std::int64_t reached) {
  const auto at =
      std::lower_bound(s.group_start.begin(), s.group_start.end(), reached);
  return std::max(static_cast<int>(at - s.group_start.begin()), last + 1);
}

// A chain of notes that states one or more forms: its notes by step (the
// notes that start together), in the order of the first form found.
struct Chain {
  std::vector<int> notes;
  std::vector<int> steps;  // where each step begins in notes, then the end
  std::vector<int> forms;
  std::int64_t silence;
  int changes;
};

int step_count(const Chain& c) { return static_cast<int>(c.steps.size()) - 1; }

// The parts of a chain's step j, each once.
std::vector<int> step_parts(const Chain& c, int j, const TimedNote* notes) {
  std::vector<int> parts;
  for (int k = c.steps[j]; k < c.steps[j + 1]; ++k) {
    const int p = notes[c.notes[k]].part;
    if (std::find(parts.begin(), parts.end(), p) == parts.end())
      parts.push_back(p);
  }
  return parts;
}

// The fewest changes of part along a chain, each chord in its best order: a
// chord of k parts changes part k - 1 times inside, and may begin and end on
// any two different parts of it.
int fewest_changes(const Chain& c, const TimedNote* notes) {
  std::map<int, int> cost;  // by the part the steps so far end on
  // The fewest changes up to a step that begins on part `first`.
  const auto entering = [&cost](int first) {
    int fewest = cost.empty() ? 0 : INT_MAX;
    for (const auto& [part, changes] : cost)
      fewest = std::min(fewest, changes + (part != first ? 1 : 0));
    return fewest;
  };
  for (int j = 0; j < step_count(c); ++j) {
    const std::vector<int> parts = step_parts(c, j, notes);
    const int inside = static_cast<int>(parts.size()) - 1;
    std::map<int, int> next;
    for (int last : parts) {
      int best = INT_MAX;
      for (int first : parts)
        if (first != last || inside == 0)
          best = std::min(best, entering(first) + inside);
      next[last] = best;
    }
    cost.swap(next);
  }
  int fewest = INT_MAX;
  for (const auto& entry : cost) fewest = std::min(fewest, entry.second);
  return cost.empty() ? 0 : fewest;
}

// The chains of one form, tried from each group in turn.
struct Chains {
  const Score& score;
  const int* form = nullptr;
  std::vector<int> forms;  // the operations with this form's notes
  std::vector<Chain>* out;
  std::map<std::vector<int>, int>* seen;
  std::vector<int> notes;
  std::vector<int> steps;
  long left = 0;
  long* all_left;

  Chains(const Score& s, std::vector<Chain>* chains,
         std::map<std::vector<int>, int>* known, long* budget)
      : score(s), out(chains), seen(known), all_left(budget) {}

  bool spend() {
    if (left <= 0 || *all_left <= 0) return false;
    --left;
    --*all_left;
    return true;
  }

  void emit(std::int64_t silence) {
    std::vector<int> key = notes;
    std::sort(key.begin(), key.end());
    const auto found = seen->emplace(key, static_cast<int>(out->size()));
    if (!found.second) {
      Chain& known = (*out)[found.first->second];
      for (int f : forms)
        if (std::find(known.forms.begin(), known.forms.end(), f) ==
            known.forms.end())
          known.forms.push_back(f);
      return;
    }
    Chain c{notes, steps, forms, silence, 0};
    c.steps.push_back(static_cast<int>(notes.size()));
    c.changes = fewest_changes(c, score.notes);
    out->push_back(std::move(c));
  }

  // From a step of group `last`, ending at `reached`, with `position` notes
  // of the form stated: every way on. False once out of steps.
  bool extend(int position, int last, std::int64_t reached,
              std::int64_t silence) {
    if (!spend()) return false;
    if (position == kNotas) emit(silence);
    const TimedNote* n = score.notes;
    for (int g = next_group(score, last, reached);
         g < group_count(score) &&
         score.group_start[g] - reached <= score.limit;
         ++g) {
      const std::int64_t gap = score.group_start[g] - reached;
      const std::size_t step = static_cast<std::size_t>(steps.back());
      const std::size_t step_end = notes.size();
      for (std::size_t j = step; j < step_end; ++j) {
        const TimedNote& before = n[notes[j]];
        for (int k = pc_first(score, g, before.pc);
             k < pc_end(score, g, before.pc); ++k) {
          const int x = score.order[k];
          if (n[x].part != before.part) continue;
          steps.push_back(static_cast<int>(notes.size()));
          notes.push_back(x);
          const bool on = extend(position, g, n[x].end, silence + gap);
          notes.pop_back();
          steps.pop_back();
          if (!on) return false;
        }
      }
      if (position < kNotas) {
        steps.push_back(static_cast<int>(notes.size()));
        const bool on = chord(g, position, reached, silence + gap);
        steps.pop_back();
        if (!on) return false;
      }
    }
    return true;
  }

  // The notes of group g that state the form from `position` on, as a
  // chord of one note or more; `reached`, where the chord's notes so far end.
  // The roles are in the names.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
  bool chord(int g, int position, std::int64_t reached, std::int64_t silence) {
    const TimedNote* n = score.notes;
    const int p = form[position];
    for (int k = pc_first(score, g, p); k < pc_end(score, g, p); ++k) {
      const int x = score.order[k];
      const std::int64_t end =
          notes.size() == static_cast<std::size_t>(steps.back())
              ? n[x].end
              : std::max(reached, n[x].end);
      notes.push_back(x);
      bool on = extend(position + 1, g, end, silence);
      if (on && position + 1 < kNotas)
        on = chord(g, position + 1, end, silence);
      notes.pop_back();
      if (!on) return false;
    }
    return true;
  }

  // Every chain that begins in group g; false if there were too many to try.
  bool from(int g) {
    left = kStepsFromOneMoment;
    notes.clear();
    steps.assign(1, 0);
    return chord(g, 0, 0, 0);
  }
};

// How far in time a chain that begins in a group can reach, at most: each
// of its twelve chords starts within the silence allowed after what came
// before, and each may be followed by repetitions of one of its notes.
struct Reach {
  std::vector<std::int64_t> repeated;  // by note: the end of its repetitions
  std::vector<std::int64_t> farthest;  // by place in order: the most of those
};

void make_reach(const Score& s, Reach* r) {
  const TimedNote* n = s.notes;
  std::map<std::pair<int, int>, std::vector<int>> same;  // by pitch and part
  for (int i : s.order) same[{n[i].pc, n[i].part}].push_back(i);
  r->repeated.assign(static_cast<std::size_t>(s.count), 0);
  for (const auto& entry : same) {
    const std::vector<int>& list = entry.second;
    // Runs in which each note starts within the silence allowed after the
    // notes before it end: a repetition never leaves its run.
    std::size_t begin = 0;
    std::int64_t end = 0;
    for (std::size_t k = 0; k <= list.size(); ++k) {
      if (k == list.size() || (k > begin && n[list[k]].start > end + s.limit)) {
        for (std::size_t j = begin; j < k; ++j) r->repeated[list[j]] = end;
        begin = k;
      }
      if (k < list.size())
        end = k == begin ? n[list[k]].end : std::max(end, n[list[k]].end);
    }
  }
  r->farthest.resize(s.order.size());
  std::int64_t most = 0;
  for (std::size_t k = 0; k < s.order.size(); ++k) {
    most = k == 0 ? r->repeated[s.order[k]]
                  : std::max(most, r->repeated[s.order[k]]);
    r->farthest[k] = most;
  }
}

TimeSpan reach_from(const Score& s, const Reach& r, int g) {
  std::int64_t reached = s.group_start[g];
  for (int k = s.group_begin[g]; k < s.group_begin[g + 1]; ++k)
    reached = std::max(reached, r.repeated[s.order[k]]);
  for (int hop = 0; hop < 2 * kNotas + 1; ++hop) {
    const auto at = std::upper_bound(s.group_start.begin(), s.group_start.end(),
                                     reached + s.limit);
    const int last = s.group_begin[at - s.group_start.begin()] - 1;
    if (last >= 0) reached = std::max(reached, r.farthest[last]);
  }
  return {s.group_start[g], reached};
}

// Whether the notes `shared` (sorted) can be the first of a chain, in some
// order of its chords; or, with `from_end`, its last.
bool begins_with(const Chain& c, std::vector<int> shared, bool from_end) {
  const int count = step_count(c);
  for (int t = 0; t < count && !shared.empty(); ++t) {
    const int j = from_end ? count - 1 - t : t;
    std::vector<int> step(c.notes.begin() + c.steps[j],
                          c.notes.begin() + c.steps[j + 1]);
    std::sort(step.begin(), step.end());
    if (std::includes(shared.begin(), shared.end(), step.begin(), step.end())) {
      std::vector<int> rest;
      std::set_difference(shared.begin(), shared.end(), step.begin(),
                          step.end(), std::back_inserter(rest));
      shared.swap(rest);
      continue;
    }
    return std::includes(step.begin(), step.end(), shared.begin(),
                         shared.end());
  }
  return shared.empty();
}

// Whether two chains may both be chosen: no note in common, or one to three
// that end one and begin the other.
bool may_share(const Chain& a, const Chain& b) {
  std::vector<int> x = a.notes;
  std::vector<int> y = b.notes;
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  std::vector<int> shared;
  std::set_intersection(x.begin(), x.end(), y.begin(), y.end(),
                        std::back_inserter(shared));
  if (shared.empty()) return true;
  if (shared.size() > 3) return false;
  return (begins_with(a, shared, true) && begins_with(b, shared, false)) ||
         (begins_with(b, shared, true) && begins_with(a, shared, false));
}

// What a set of chains is worth, better first: more notes, less silence,
// fewer changes of part.
struct Worth {
  int covered;
  std::int64_t silence;
  int changes;
};

bool better(const Worth& a, const Worth& b) {
  if (a.covered != b.covered) return a.covered > b.covered;
  if (a.silence != b.silence) return a.silence < b.silence;
  return a.changes < b.changes;
}

// The best set of the chains of one passage (chains joined by common notes),
// by a search over its notes in time order: each is left out, or taken by
// one of the chains through it that fits with those taken.
struct Packing {
  const std::vector<Chain>& all;
  std::vector<int> chains;                  // into all
  std::vector<std::vector<int>> notes_of;   // by chain: local notes
  std::vector<std::vector<int>> chains_at;  // by local note
  std::vector<int> owners;  // by local note: how many chains taken hold it
  std::vector<int> owner;   // by local note: one of them
  std::vector<char> left;
  std::unordered_map<std::int64_t, bool> fits_cache;
  std::vector<int> taken;
  Worth now{0, 0, 0};
  Worth best{-1, 0, 0};
  std::vector<int> best_taken;
  int undecided = 0;
  long work = 0;
  const long* all_work;  // what is left for all passages
  bool aborted = false;

  Packing(const std::vector<Chain>& chains_found, const long* budget)
      : all(chains_found), all_work(budget) {}

  bool fit(int a, int b) {
    const std::int64_t key =
        static_cast<std::int64_t>(std::min(a, b)) * 1000003 + std::max(a, b);
    const auto found = fits_cache.find(key);
    if (found != fits_cache.end()) return found->second;
    const bool ok = may_share(all[chains[a]], all[chains[b]]);
    fits_cache.emplace(key, ok);
    return ok;
  }

  bool fits(int c) {
    ++work;
    return std::all_of(notes_of[c].begin(), notes_of[c].end(), [&](int x) {
      return left[x] == 0 && owners[x] <= 1 &&
             (owners[x] == 0 || fit(owner[x], c));
    });
  }

  void take(int c) {
    const Chain& chain = all[chains[c]];
    taken.push_back(c);
    for (int x : notes_of[c]) {
      if (owners[x]++ > 0) continue;
      owner[x] = c;
      ++now.covered;
      --undecided;
    }
    now.silence += chain.silence;
    now.changes += chain.changes;
  }

  void drop(int c) {
    const Chain& chain = all[chains[c]];
    taken.pop_back();
    for (int x : notes_of[c]) {
      if (--owners[x] == 0) {
        --now.covered;
        ++undecided;
      } else if (owner[x] == c) {
        // The other chain that holds it, by an elision.
        for (int d : taken)
          if (std::find(notes_of[d].begin(), notes_of[d].end(), x) !=
              notes_of[d].end())
            owner[x] = d;
      }
    }
    now.silence -= chain.silence;
    now.changes -= chain.changes;
  }

  void search(int m) {
    if (aborted || ++work > kChoicesInOnePassage || work > *all_work) {
      aborted = true;
      return;
    }
    const int size = static_cast<int>(chains_at.size());
    while (m < size && (owners[m] > 0 || left[m] != 0)) ++m;
    if (m == size) {
      if (better(now, best)) {
        best = now;
        best_taken = taken;
      }
      return;
    }
    const Worth most{now.covered + undecided, now.silence, now.changes};
    if (!better(most, best)) return;
    for (int c : chains_at[m]) {
      if (!fits(c)) continue;
      take(c);
      search(m + 1);
      drop(c);
      if (aborted) return;
    }
    left[m] = 1;
    --undecided;
    search(m + 1);
    ++undecided;
    left[m] = 0;
  }
};

// A chain's notes in the order of form f: a chord's by the form.
std::vector<int> in_order(const Chain& c, const int* form,
                          const TimedNote* notes) {
  std::vector<int> out = c.notes;
  for (int j = 0; j < step_count(c); ++j) {
    std::sort(out.begin() + c.steps[j], out.begin() + c.steps[j + 1],
              [&](int a, int b) {
                return std::find(form, form + kNotas, notes[a].pc) <
                       std::find(form, form + kNotas, notes[b].pc);
              });
  }
  return out;
}

void merge_spans(std::vector<TimeSpan>* spans) {
  std::sort(
      spans->begin(), spans->end(),
      [](const TimeSpan& a, const TimeSpan& b) { return a.from < b.from; });
  std::vector<TimeSpan> merged;
  for (const TimeSpan& s : *spans) {
    if (!merged.empty() && s.from <= merged.back().to)
      merged.back().to = std::max(merged.back().to, s.to);
    else
      merged.push_back(s);
  }
  spans->swap(merged);
}

// The 48 forms, and those with different notes, each with the operations
// that give it (more than one for a row that some operation leaves as it
// is).
struct Forms {
  int notes[kOperations][kNotas];
  std::map<std::vector<int>, std::vector<int>> distinct;
};

void make_forms(const int* row, Forms* forms) {
  for (int f = 0; f < kOperations; ++f) {
    apply_operation(operation_at(f), row, kNotas, forms->notes[f]);
    const int* notes = forms->notes[f];
    forms->distinct[std::vector<int>(notes, notes + kNotas)].push_back(f);
  }
}

// Every chain of every form; where there were too many from one moment to
// try, the span they could reach is `tangled`, and none of them is kept.
void find_chains(const Score& score, const Forms& forms,
                 std::vector<Chain>* chains, std::vector<TimeSpan>* tangled) {
  Reach reach;
  make_reach(score, &reach);
  std::map<std::vector<int>, int> seen;
  long steps_left = kAllSteps;
  Chains finder(score, chains, &seen, &steps_left);
  for (int g = 0; g < group_count(score); ++g) {
    const std::size_t before = chains->size();
    bool whole = true;
    for (const auto& entry : forms.distinct) {
      finder.form = forms.notes[entry.second[0]];
      finder.forms = entry.second;
      whole = whole && finder.from(g);
    }
    if (whole) continue;
    tangled->push_back(reach_from(score, reach, g));
    for (std::size_t c = before; c < chains->size(); ++c) {
      std::vector<int> key = (*chains)[c].notes;
      std::sort(key.begin(), key.end());
      seen.erase(key);
    }
    chains->resize(before);
  }
  merge_spans(tangled);
}

int find_root(std::vector<int>& parent, int x) {
  while (parent[x] != x) x = parent[x] = parent[parent[x]];
  return x;
}

// The chains joined by common notes, passage by passage.
std::vector<std::vector<int>> passages_of(const std::vector<Chain>& chains,
                                          int note_count) {
  const int size = static_cast<int>(chains.size());
  std::vector<int> parent(chains.size());
  for (int c = 0; c < size; ++c) parent[c] = c;
  std::vector<int> chain_at(static_cast<std::size_t>(note_count), -1);
  for (int c = 0; c < size; ++c) {
    for (int x : chains[c].notes) {
      if (chain_at[x] >= 0)
        parent[find_root(parent, chain_at[x])] = find_root(parent, c);
      chain_at[x] = c;
    }
  }
  std::map<int, std::vector<int>> by_root;
  for (int c = 0; c < size; ++c) by_root[find_root(parent, c)].push_back(c);
  std::vector<std::vector<int>> passages;
  passages.reserve(by_root.size());
  for (auto& entry : by_root) passages.push_back(std::move(entry.second));
  return passages;
}

bool earlier(const TimedNote* notes, int a, int b) {
  return notes[a].start != notes[b].start ? notes[a].start < notes[b].start
                                          : a < b;
}

// The notes of a passage's chains, in time order.
std::vector<int> notes_of_passage(const std::vector<Chain>& chains,
                                  const std::vector<int>& members,
                                  const TimedNote* notes) {
  std::vector<int> out;
  for (int c : members)
    out.insert(out.end(), chains[c].notes.begin(), chains[c].notes.end());
  std::sort(out.begin(), out.end(),
            [&](int a, int b) { return earlier(notes, a, b); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The best set of a passage's chains, added to `taken`; false if the search
// ran out of choices.
bool solve_passage(const std::vector<Chain>& chains,
                   const std::vector<int>& members,
                   const std::vector<int>& passage_notes, long* choices_left,
                   std::vector<int>* taken) {
  Packing packing(chains, choices_left);
  packing.chains = members;
  std::unordered_map<int, int> local;
  for (std::size_t k = 0; k < passage_notes.size(); ++k)
    local[passage_notes[k]] = static_cast<int>(k);
  packing.chains_at.resize(passage_notes.size());
  for (std::size_t c = 0; c < members.size(); ++c) {
    packing.notes_of.emplace_back();
    for (int x : chains[members[c]].notes) {
      packing.notes_of.back().push_back(local[x]);
      packing.chains_at[local[x]].push_back(static_cast<int>(c));
    }
  }
  // The likeliest chains first, so that a good set is found early and
  // bounds the rest.
  const auto worth_alone = [&](int c) {
    const Chain& x = chains[members[c]];
    return Worth{static_cast<int>(x.notes.size()), x.silence, x.changes};
  };
  for (std::vector<int>& list : packing.chains_at) {
    std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
      return better(worth_alone(a), worth_alone(b));
    });
  }
  packing.owners.assign(passage_notes.size(), 0);
  packing.owner.assign(passage_notes.size(), -1);
  packing.left.assign(passage_notes.size(), 0);
  packing.undecided = static_cast<int>(passage_notes.size());
  packing.search(0);
  *choices_left -= packing.work;
  if (packing.aborted) return false;
  for (int c : packing.best_taken) taken->push_back(members[c]);
  return true;
}

// The chosen chains as statements, one for each form a chain states, by
// first note, then form.
void list_statements(const std::vector<Chain>& chains,
                     const std::vector<int>& taken, const Forms& forms,
                     const TimedNote* notes, std::vector<WovenStatement>* out) {
  for (int c : taken) {
    for (int f : chains[c].forms)
      out->push_back(
          {operation_at(f), in_order(chains[c], forms.notes[f], notes)});
  }
  const auto first = [&](const WovenStatement& s) {
    return *std::min_element(s.notes.begin(), s.notes.end(), [&](int a, int b) {
      return earlier(notes, a, b);
    });
  };
  const auto index = [](Operation op) { return op.kind * kNotas + op.n; };
  std::sort(out->begin(), out->end(),
            [&](const WovenStatement& a, const WovenStatement& b) {
              const int x = first(a);
              const int y = first(b);
              if (x != y) return earlier(notes, x, y);
              return index(a.form) < index(b.form);
            });
}

}  // namespace

// The roles are in the names, as in the declaration.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void find_woven_statements(const int* row, const TimedNote* notes, int count,
                           std::int64_t longest_silence, WovenSearch* out) {
  out->statements.clear();
  out->unsearched.clear();
  if (count <= 0) return;
  Score score;
  make_score(notes, count, &score);
  score.limit = longest_silence;
  Forms forms;
  make_forms(row, &forms);
  std::vector<Chain> chains;
  std::vector<TimeSpan> tangled;
  find_chains(score, forms, &chains, &tangled);

  // Each passage searched on its own; one that a tangled span touches is
  // not searched at all, since chains not tried could take its notes.
  const auto in_tangle = [&](std::int64_t t) {
    const auto at = std::upper_bound(
        tangled.begin(), tangled.end(), t,
        [](std::int64_t v, const TimeSpan& s) { return v < s.from; });
    return at != tangled.begin() && t <= (at - 1)->to;
  };
  out->unsearched = tangled;
  std::vector<int> taken;
  long choices_left = kAllChoices;
  for (const std::vector<int>& members : passages_of(chains, count)) {
    const std::vector<int> passage_notes =
        notes_of_passage(chains, members, notes);
    TimeSpan span{notes[passage_notes.front()].start, 0};
    bool touched = false;
    for (int x : passage_notes) {
      span.to = std::max(span.to, notes[x].end);
      touched = touched || in_tangle(notes[x].start);
    }
    if (touched ||
        !solve_passage(chains, members, passage_notes, &choices_left, &taken))
      out->unsearched.push_back(span);
  }
  merge_spans(&out->unsearched);
  list_statements(chains, taken, forms, notes, &out->statements);
}

namespace {

// The smallest of a row's 48 forms, read as one number: the same for every
// form of the row, and for no other row.
std::uint64_t row_key(const int* row) {
  std::uint64_t smallest = UINT64_MAX;
  int form[kNotas];
  for (int f = 0; f < kOperations; ++f) {
    apply_operation(operation_at(f), row, kNotas, form);
    std::uint64_t key = 0;
    for (int note : form) key = key << 4U | static_cast<std::uint64_t>(note);
    smallest = std::min(smallest, key);
  }
  return smallest;
}

// What a search's statements are worth, each chain counted once.
Worth worth_of(const WovenSearch& search, const TimedNote* notes, int count) {
  Worth w{0, 0, 0};
  std::vector<char> covered(static_cast<std::size_t>(count), 0);
  std::set<std::vector<int>> chains;
  for (const WovenStatement& s : search.statements) {
    std::vector<int> key = s.notes;
    std::sort(key.begin(), key.end());
    if (!chains.insert(key).second) continue;
    for (int x : s.notes) {
      w.covered += covered[x] == 0 ? 1 : 0;
      covered[x] = 1;
    }
    Chain c{s.notes, {0}, {}, 0, 0};
    for (std::size_t k = 1; k < s.notes.size(); ++k) {
      const TimedNote& a = notes[s.notes[k - 1]];
      const TimedNote& b = notes[s.notes[k]];
      if (b.start != a.start) c.steps.push_back(static_cast<int>(k));
    }
    c.steps.push_back(static_cast<int>(s.notes.size()));
    for (int j = 1; j < step_count(c); ++j) {
      std::int64_t end = 0;
      for (int k = c.steps[j - 1]; k < c.steps[j]; ++k)
        end = std::max(end, notes[c.notes[k]].end);
      w.silence += notes[c.notes[c.steps[j]]].start - end;
    }
    w.changes += fewest_changes(c, notes);
  }
  return w;
}

// A row that chains of twelve different single notes suggest: the notes its
// chains hold (a row that a texture states holds many; one that chains
// mixing two rows make up, few), and the first chain heard.
struct Suggestion {
  std::unordered_set<int> held;
  int found = 0;
  int notes[kNotas];
  std::int64_t start = 0;
};

struct Suggestions {
  const Score& score;
  std::map<std::uint64_t, Suggestion> rows;
  int chain[kNotas] = {};
  long left = 0;
  long all_left = kAllProposalSteps;

  explicit Suggestions(const Score& s) : score(s) {}

  void found() {
    int pcs[kNotas];
    for (int i = 0; i < kNotas; ++i) pcs[i] = score.notes[chain[i]].pc;
    const std::uint64_t key = row_key(pcs);
    const auto entry = rows.emplace(key, Suggestion{});
    Suggestion& s = entry.first->second;
    if (entry.second) {
      s.found = static_cast<int>(rows.size());
      std::copy(pcs, pcs + kNotas, s.notes);
      s.start = score.notes[chain[0]].start;
    }
    s.held.insert(chain, chain + kNotas);
  }

  // The chains of single notes, all different, on from chain[length - 1].
  void extend(int length, int used) {
    if (left <= 0 || all_left <= 0) return;
    --left;
    --all_left;
    if (length == kNotas) {
      found();
      return;
    }
    const TimedNote& last = score.notes[chain[length - 1]];
    const int g0 = score.group_of[chain[length - 1]];
    for (int g = next_group(score, g0, last.end);
         g < group_count(score) &&
         score.group_start[g] - last.end <= score.limit;
         ++g) {
      for (int k = score.group_begin[g]; k < score.group_begin[g + 1]; ++k) {
        const int x = score.order[k];
        const int bit = 1 << score.notes[x].pc;
        if ((used & bit) != 0) continue;
        chain[length] = x;
        extend(length + 1, used | bit);
      }
    }
  }
};

}  // namespace

bool propose_woven_row(const TimedNote* notes, int count,
                       std::int64_t longest_silence, int* row) {
  if (count <= 0) return false;
  Score score;
  make_score(notes, count, &score);
  score.limit = longest_silence;
  Suggestions suggestions(score);
  for (int x : score.order) {
    suggestions.left = kProposalStepsFromOneNote;
    suggestions.chain[0] = x;
    suggestions.extend(1, 1 << notes[x].pc);
  }
  if (suggestions.rows.empty()) return false;
  std::vector<const Suggestion*> likeliest;
  for (const auto& entry : suggestions.rows) likeliest.push_back(&entry.second);
  std::sort(likeliest.begin(), likeliest.end(),
            [](const Suggestion* a, const Suggestion* b) {
              return a->held.size() != b->held.size()
                         ? a->held.size() > b->held.size()
                         : a->found < b->found;
            });
  if (likeliest.size() > static_cast<std::size_t>(kRowsTried))
    likeliest.resize(kRowsTried);
  // Of those tried, the row whose statements are worth most; of equal ones,
  // the likeliest.
  const Suggestion* best = nullptr;
  Worth best_worth{-1, 0, 0};
  WovenSearch search;
  for (const Suggestion* s : likeliest) {
    find_woven_statements(s->notes, notes, count, longest_silence, &search);
    const Worth w = worth_of(search, notes, count);
    if (better(w, best_worth)) {
      best = s;
      best_worth = w;
    }
  }
  std::copy(best->notes, best->notes + kNotas, row);
  return true;
}
