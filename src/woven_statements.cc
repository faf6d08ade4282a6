#include "woven_statements.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "sort_items.h"

namespace {

// How much work the search does before it calls a passage too tangled to
// search exactly: steps of the chains tried from one moment for one form, and
// in all; choices among the chains of one passage, and in all. A woven canon
// of 128 notes takes a few thousand of each.
constexpr long kStepsFromOneMoment = 20000;
constexpr long kAllSteps = 3000000;
// Work counted as the chains closed and the states solved, some hundredths
// of a microsecond each natively.
constexpr long kWorkInOnePassage = 20000000;
constexpr long kAllWork = 50000000;
// The proposal tries each row it weighs with a tenth of that.
constexpr long kProposalShare = 40;
// The proposal tries this many steps of chains from each note, and this many
// of the rows they suggest.
constexpr long kProposalStepsFromOneNote = 500;
constexpr long kAllProposalSteps = 150000;
constexpr int kRowsTried = 3;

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
  s->order = sorted_places(count, [&](int a, int b) {
    if (notes[a].start != notes[b].start)
      return notes[a].start < notes[b].start;
    return notes[a].pc < notes[b].pc;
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

// Whether note a starts before note b, or with it and is given first.
bool earlier(const TimedNote* notes, int a, int b) {
  return notes[a].start != notes[b].start ? notes[a].start < notes[b].start
                                          : a < b;
}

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
  std::vector<int> steps;   // where each step begins in notes, then the end
  std::vector<int> sorted;  // its notes in ascending order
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
  // By the part the steps so far end on.
  std::vector<std::pair<int, int>> cost;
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
    std::vector<std::pair<int, int>> next;
    for (int last : parts) {
      int best = INT_MAX;
      for (int first : parts)
        if (first != last || inside == 0)
          best = std::min(best, entering(first) + inside);
      next.emplace_back(last, best);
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
  std::vector<int> notes;
  std::vector<int> steps;
  long left = 0;
  long* all_left;

  Chains(const Score& s, std::vector<Chain>* chains, long* budget)
      : score(s), out(chains), all_left(budget) {}

  bool spend() {
    if (left <= 0 || *all_left <= 0) return false;
    --left;
    --*all_left;
    return true;
  }

  void emit(std::int64_t silence) {
    std::vector<int> key = notes;
    std::sort(key.begin(), key.end());
    Chain c{notes, steps, key, forms, silence, 0};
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

// For the notes of one pitch class and part, in time order, the end of the
// run each is in: runs in which each note starts within the silence allowed
// after the notes before it end, so that a repetition never leaves its run.
void mark_runs(const Score& s, const std::vector<int>& list, Reach* r) {
  const TimedNote* n = s.notes;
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

void make_reach(const Score& s, Reach* r) {
  const TimedNote* n = s.notes;
  // The notes by pitch class and part, each in time order.
  std::vector<int> same = s.order;
  sort_items(&same, [&](int a, int b) {
    return n[a].pc != n[b].pc ? n[a].pc < n[b].pc : n[a].part < n[b].part;
  });
  r->repeated.assign(static_cast<std::size_t>(s.count), 0);
  for (std::size_t from = 0, to = 0; from < same.size(); from = to) {
    while (to < same.size() && n[same[to]].pc == n[same[from]].pc &&
           n[same[to]].part == n[same[from]].part)
      ++to;
    mark_runs(s,
              std::vector<int>(same.begin() + static_cast<long>(from),
                               same.begin() + static_cast<long>(to)),
              r);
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

// Whether the `k` notes of `shared` can be the first of a chain, in some
// order of its chords; or, with `from_end`, its last. Every step wholly
// among them, and the rest within the next step.
bool begins_with(const Chain& c, const int* shared, int k, bool from_end) {
  const int count = step_count(c);
  int left = k;
  for (int t = 0; t < count && left > 0; ++t) {
    const int j = from_end ? count - 1 - t : t;
    int in = 0;
    for (int n = c.steps[j]; n < c.steps[j + 1]; ++n)
      in += std::find(shared, shared + k, c.notes[n]) != shared + k ? 1 : 0;
    if (in == c.steps[j + 1] - c.steps[j]) {
      left -= in;
      continue;
    }
    return in == left;
  }
  return left == 0;
}

// Whether two chains may both be chosen: no note in common, or one to three
// that end one and begin the other.
bool may_share(const Chain& a, const Chain& b) {
  int shared[4];
  int k = 0;
  auto x = a.sorted.begin();
  auto y = b.sorted.begin();
  while (x != a.sorted.end() && y != b.sorted.end()) {
    if (*x < *y) {
      ++x;
    } else if (*y < *x) {
      ++y;
    } else {
      if (k == 3) return false;
      shared[k++] = *x;
      ++x;
      ++y;
    }
  }
  if (k == 0) return true;
  return (begins_with(a, shared, k, true) &&
          begins_with(b, shared, k, false)) ||
         (begins_with(b, shared, k, true) && begins_with(a, shared, k, false));
}

// What a set of chains is worth, better first: more notes, less silence,
// fewer changes of part.
struct Worth {
  int covered;
  std::int64_t silence;
  int changes;
};

Worth operator+(const Worth& a, const Worth& b) {
  return {a.covered + b.covered, a.silence + b.silence, a.changes + b.changes};
}

Worth operator-(const Worth& a, const Worth& b) {
  return {a.covered - b.covered, a.silence - b.silence, a.changes - b.changes};
}

// Worse than any set, even none.
constexpr Worth kNothing{-1, 0, 0};

bool better(const Worth& a, const Worth& b) {
  if (a.covered != b.covered) return a.covered > b.covered;
  if (a.silence != b.silence) return a.silence < b.silence;
  return a.changes < b.changes;
}

// Counts over the notes of a passage, summed from any note to the end.
struct Counts {
  std::vector<int> tree;  // a Fenwick tree
  int total = 0;
  explicit Counts(std::size_t size) : tree(size + 1, 0) {}
  void add(int x, int change) {
    total += change;
    for (++x; x < static_cast<int>(tree.size()); x += x & -x) tree[x] += change;
  }
  int from(int m) const {
    int before = 0;
    for (int x = m; x > 0; x -= x & -x) before += tree[x];
    return total - before;
  }
};

// Keys of numbers found again: an open-addressing table from each key, a
// run of ints, to the place it was given when first seen (0, 1, 2, …).
class Index {
 public:
  // The place of `key`, given now if it is new (then `*made` is set).
  int place(const int* key, int size, bool* made) {
    if (2 * (count_ + 1) > static_cast<int>(slots_.size())) grow();
    std::size_t slot = hash(key, size) & (slots_.size() - 1);
    for (;; slot = (slot + 1) & (slots_.size() - 1)) {
      const int at = slots_[slot];
      if (at < 0) break;
      if (same(at, key, size)) {
        *made = false;
        return places_[slot];
      }
    }
    slots_[slot] = static_cast<int>(pool_.size());
    places_[slot] = count_;
    pool_.push_back(size);
    pool_.insert(pool_.end(), key, key + size);
    *made = true;
    return count_++;
  }
  int count() const { return count_; }

 private:
  static std::size_t hash(const int* key, int size) {
    std::uint64_t h = 1469598103934665603ULL;
    for (int k = 0; k < size; ++k)
      h = (h ^ static_cast<std::uint32_t>(key[k])) * 1099511628211ULL;
    return static_cast<std::size_t>(h ^ (h >> 29U));
  }
  bool same(int at, const int* key, int size) const {
    return pool_[at] == size &&
           std::equal(key, key + size, pool_.begin() + at + 1);
  }
  void grow() {
    const std::vector<int> slots = slots_;
    const std::vector<int> places = places_;
    const std::size_t size = std::max<std::size_t>(16, 2 * slots.size());
    slots_.assign(size, -1);
    places_.assign(size, 0);
    for (std::size_t k = 0; k < slots.size(); ++k) {
      if (slots[k] < 0) continue;
      const int at = slots[k];
      std::size_t slot = hash(&pool_[at + 1], pool_[at]) & (size - 1);
      while (slots_[slot] >= 0) slot = (slot + 1) & (size - 1);
      slots_[slot] = at;
      places_[slot] = places[k];
    }
  }
  std::vector<int> pool_;  // each key: its size, then its numbers
  std::vector<int> slots_;
  std::vector<int> places_;
  int count_ = 0;
};

// The best set of the chains of one passage (chains joined by common notes),
// by a search over its notes in time order: each is left out, or taken by
// one of the chains through it that fits with those taken. What is best
// from a note on depends only on the chains taken that reach it and those
// not taken that could still be, so each such state is solved once; and a
// way is not tried when even every note that some chain still open could
// hold would not make it better than the best so far.
struct Packing {
  const std::vector<Chain>& all;
  std::vector<int> chains;                     // into all
  std::vector<std::vector<int>> notes_of;      // by chain: local notes
  std::vector<std::vector<int>> sorted_notes;  // by chain: the same, sorted
  std::vector<std::vector<int>> chains_at;     // by local note
  // By local note m: the chains with one to three notes before m and some
  // at or after it, the only ones not taken that may still be, by an
  // elision.
  std::vector<std::vector<int>> heads;
  std::vector<int> owners;  // by local note: how many chains taken hold it
  std::vector<int> owner;   // by local note: one of them
  std::vector<char> taken;  // by chain
  std::vector<int> taken_list;
  // By chain: how many reasons it can no longer be taken (a note left out,
  // a note it shares with a chain taken other than by an elision, a note
  // held twice); by note, how many chains through it still can.
  std::vector<int> closed;
  std::vector<int> open_through;
  // The notes not held that some chain still open could hold.
  Counts coverable;
  std::vector<int> closings;  // what to reopen, a frame per step
  // By state: the best worth from there and the chain taken first; or, where
  // no way was better than what was asked, a worth no better than the best.
  static constexpr int kLeft = -1;  // the note left out
  static constexpr int kNone = -2;
  struct Solved {
    Worth worth;  // cppcheck-suppress unusedStructMember
    int first;    // cppcheck-suppress unusedStructMember
    bool exact;   // cppcheck-suppress unusedStructMember
  };
  Index states;
  std::vector<Solved> solved;  // by state's place
  // The state's entry, or null.
  Solved* entry(const std::vector<int>& key, bool make) {
    bool made = false;
    const int at =
        states.place(key.data(), static_cast<int>(key.size()), &made);
    if (made) solved.push_back({kNothing, kNone, false});
    if (made && !make) return nullptr;
    return &solved[static_cast<std::size_t>(at)];
  }
  long work = 0;
  long passage_work;
  const long* all_work;  // what is left for all passages
  bool aborted = false;

  // The roles are in the names.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
  Packing(const std::vector<Chain>& chains_found, std::size_t note_count,
          long budget, const long* all_budget)
      : all(chains_found),
        coverable(note_count),
        passage_work(budget),
        all_work(all_budget) {}

  // Weighed as some twenty closings.
  bool fit(int a, int b) {
    work += 20;
    return may_share(all[chains[a]], all[chains[b]]);
  }

  bool open(int c) const { return taken[c] == 0 && closed[c] == 0; }

  // Whether note x counts as coverable: not held, and some chain open.
  void recount(int x, bool before) {
    const bool now = owners[x] == 0 && open_through[x] > 0;
    if (now != before) coverable.add(x, now ? 1 : -1);
  }
  bool counted(int x) const { return owners[x] == 0 && open_through[x] > 0; }

  void close(int c) {
    ++work;
    closings.push_back(c);
    if (closed[c]++ > 0 || taken[c] != 0) return;
    for (int x : notes_of[c]) {
      const bool before = counted(x);
      --open_through[x];
      recount(x, before);
    }
  }
  void reopen(int c) {
    if (--closed[c] > 0 || taken[c] != 0) return;
    for (int x : notes_of[c]) {
      const bool before = counted(x);
      ++open_through[x];
      recount(x, before);
    }
  }
  // Undoes the closings since `mark`.
  void reopen_to(std::size_t mark) {
    for (std::size_t k = closings.size(); k > mark; --k)
      reopen(closings[k - 1]);
    closings.resize(mark);
  }

  // Note m left out: every chain through it closes.
  void leave(int m) {
    for (int c : chains_at[m]) close(c);
  }

  // Chain c taken: its notes held, and the chains it clashes with closed.
  void take(int c) {
    for (int x : notes_of[c]) {
      if (open(c)) {
        const bool before = counted(x);
        --open_through[x];
        recount(x, before);
      }
    }
    taken[c] = 1;
    taken_list.push_back(c);
    for (int x : notes_of[c]) {
      const bool before = counted(x);
      if (owners[x]++ == 0) owner[x] = c;
      recount(x, before);
      // A chain closed already stays closed while c is taken, whatever c
      // is to it: only the open ones are weighed against c.
      for (int d : chains_at[x])
        if (d != c && (!open(d) || owners[x] > 1 || !fit(c, d))) close(d);
    }
  }

  void drop(int c) {
    taken_list.pop_back();
    for (int x : notes_of[c]) {
      const bool before = counted(x);
      --owners[x];
      if (owners[x] > 0 && owner[x] == c) {
        // The other chain that holds it, by an elision.
        for (int d : chains_at[x])
          if (d != c && taken[d] != 0) owner[x] = d;
      }
      recount(x, before);
    }
    taken[c] = 0;
    if (closed[c] == 0) {
      for (int x : notes_of[c]) {
        const bool before = counted(x);
        ++open_through[x];
        recount(x, before);
      }
    }
  }

  // How many notes chain c adds.
  int adds(int c) const {
    return static_cast<int>(
        std::count_if(notes_of[c].begin(), notes_of[c].end(),
                      [&](int x) { return owners[x] == 0; }));
  }

  // The state at note m: the chains taken that reach it, and those not
  // taken with notes before it that could still be.
  //
  // A chain taken with four notes or more from m on is known by those
  // notes alone: what it holds from there, and the last three, which are
  // all it can share with a chain still to be taken. Two sets that differ
  // only before m are then one state.
  std::vector<int> state(int m) {
    // Each mark as its length and its numbers, one after another in
    // `scratch`, where `marks` says they begin.
    scratch.clear();
    marks.clear();
    const auto mark = [&](const int* from, int size) {
      marks.push_back(static_cast<int>(scratch.size()));
      scratch.push_back(size);
      scratch.insert(scratch.end(), from, from + size);
    };
    for (int c : taken_list) {
      const std::vector<int>& sorted = sorted_notes[c];
      const auto from = std::lower_bound(sorted.begin(), sorted.end(), m);
      const int left = static_cast<int>(sorted.end() - from);
      if (left >= 4) {
        mark(&*from, left);
      } else if (left > 0) {
        const int id = -1 - c;
        mark(&id, 1);
      }
    }
    for (int c : heads[m])
      if (open(c)) mark(&c, 1);
    sort_items(&marks, [&](int a, int b) {
      return std::lexicographical_compare(
          scratch.begin() + a, scratch.begin() + a + 1 + scratch[a],
          scratch.begin() + b, scratch.begin() + b + 1 + scratch[b]);
    });
    std::vector<int> key{m};
    key.reserve(1 + scratch.size());
    for (int at : marks)
      key.insert(key.end(), scratch.begin() + at,
                 scratch.begin() + at + 1 + scratch[at]);
    return key;
  }
  std::vector<int> scratch;
  std::vector<int> marks;

  bool out_of_work() {
    aborted = aborted || work > passage_work || work > *all_work;
    return aborted;
  }

  // Chain c taken at m: whether that is better than `best`, which it then
  // becomes.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
  bool try_chain(int c, int m, Worth& best) {
    const Chain& chain = all[chains[c]];
    // At most every note not held from m on, c's among them.
    if (!better(Worth{coverable.from(m), chain.silence, chain.changes}, best))
      return false;
    ++work;
    const Worth own{adds(c), chain.silence, chain.changes};
    const std::size_t mark = closings.size();
    take(c);
    bool improved = false;
    if (better(own + Worth{coverable.from(m + 1), 0, 0}, best)) {
      const Worth with = own + best_from(m + 1, best - own);
      improved = better(with, best);
      if (improved) best = with;
    }
    drop(c);
    reopen_to(mark);
    return improved;
  }

  // The best worth of the notes from m on, the first note not yet held, if
  // it is better than `enough`; otherwise something no better than
  // `enough`. A way is not tried when even every note that some chain still
  // open could hold would not make it better than `enough` or than the best
  // so far.
  Worth best_from(int m, Worth enough) {
    const int size = static_cast<int>(chains_at.size());
    while (m < size && owners[m] > 0) ++m;
    if (m == size || aborted) return {0, 0, 0};
    const std::vector<int> key = state(m);
    const Solved* known = entry(key, false);
    if (known != nullptr && (known->exact || !better(known->worth, enough)))
      return known->worth;
    ++work;
    // The chains through m, likeliest first, then m left out.
    Worth best = enough;
    int first = kNone;
    for (int c : chains_at[m]) {
      if (out_of_work()) return {0, 0, 0};
      if (open(c) && try_chain(c, m, best)) first = c;
    }
    const std::size_t mark = closings.size();
    leave(m);
    if (better(Worth{coverable.from(m + 1), 0, 0}, best)) {
      const Worth left_out = best_from(m + 1, best);
      if (better(left_out, best)) {
        best = left_out;
        first = kLeft;
      }
    }
    reopen_to(mark);
    *entry(key, true) = {best, first, first != kNone};
    return best;
  }

  // The chains of the best set, found again along the states solved.
  std::vector<int> best_taken() {
    std::vector<int> out;
    const int size = static_cast<int>(chains_at.size());
    for (int m = 0; m < size && !aborted; ++m) {
      if (owners[m] > 0) continue;
      // A state equal to one solved along another way may lead to states
      // not solved, or solved only to show they were no better than
      // another: they are solved now.
      const std::vector<int> key = state(m);
      const Solved* known = entry(key, false);
      if (known == nullptr || !known->exact) best_from(m, kNothing);
      const Solved* found = entry(key, false);
      if (found == nullptr || !found->exact) break;
      const int c = found->first;
      if (c == kLeft) {
        leave(m);
        continue;
      }
      take(c);
      out.push_back(c);
    }
    return out;
  }
};

// A chain's notes in the order of form f: a chord's by the form, but for a
// note that the next step repeats, which comes last.
std::vector<int> in_order(const Chain& c, const int* form,
                          const TimedNote* notes) {
  std::vector<int> out = c.notes;
  const auto position = [&](int x) {
    return std::find(form, form + kNotas, notes[x].pc) - form;
  };
  for (int j = 0; j < step_count(c); ++j) {
    const auto begin = out.begin() + c.steps[j];
    const auto end = out.begin() + c.steps[j + 1];
    const int repeated =
        j + 1 < step_count(c) && c.steps[j + 2] - c.steps[j + 1] == 1
            ? notes[out[c.steps[j + 1]]].pc
            : -1;
    const auto before = [&](int a, int b) {
      const bool last_a = notes[a].pc == repeated;
      const bool last_b = notes[b].pc == repeated;
      if (last_a != last_b) return last_b;
      return position(a) < position(b);
    };
    // A chord has a few notes: each moved back past those it goes before.
    for (auto k = begin; k != end; ++k)
      for (auto at = k; at != begin && before(*at, *(at - 1)); --at)
        std::iter_swap(at, at - 1);
  }
  return out;
}

void merge_spans(std::vector<TimeSpan>* spans) {
  const std::vector<int> order = sorted_places(
      static_cast<int>(spans->size()),
      [&](int a, int b) { return (*spans)[a].from < (*spans)[b].from; });
  std::vector<TimeSpan> merged;
  for (int k : order) {
    const TimeSpan& s = (*spans)[k];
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
  std::vector<std::vector<int>> distinct;  // each the operations, first first
};

void make_forms(const int* row, Forms* forms) {
  for (int f = 0; f < kOperations; ++f) {
    apply_operation(operation_at(f), row, kNotas, forms->notes[f]);
    const int* notes = forms->notes[f];
    const auto same = std::find_if(
        forms->distinct.begin(), forms->distinct.end(),
        [&](const std::vector<int>& fs) {
          return std::equal(notes, notes + kNotas, forms->notes[fs[0]]);
        });
    if (same == forms->distinct.end())
      forms->distinct.push_back({f});
    else
      same->push_back(f);
  }
}

// A chain found for several forms once, with all of them: a symmetric row's
// forms, or chords that fit forms with the same groups of notes.
void merge_same_chains(std::vector<Chain>* chains) {
  std::vector<int> order = sorted_places(
      static_cast<int>(chains->size()),
      [&](int a, int b) { return (*chains)[a].sorted < (*chains)[b].sorted; });
  std::vector<char> kept(chains->size(), 1);
  for (std::size_t k = 1; k < order.size(); ++k) {
    Chain& first = (*chains)[order[k - 1]];
    Chain& same = (*chains)[order[k]];
    if (same.sorted != first.sorted) continue;
    for (int f : same.forms)
      if (std::find(first.forms.begin(), first.forms.end(), f) ==
          first.forms.end())
        first.forms.push_back(f);
    // The first of them stands for the others that follow.
    same.forms = first.forms;
    kept[order[k]] = 0;
    std::swap(order[k - 1], order[k]);
  }
  std::vector<Chain> merged;
  for (std::size_t c = 0; c < chains->size(); ++c)
    if (kept[c] != 0) merged.push_back(std::move((*chains)[c]));
  chains->swap(merged);
}

// Every chain of every form; where there were too many from one moment to
// try, the span they could reach is `tangled`, and none of them is kept.
void find_chains(const Score& score, const Forms& forms,
                 std::vector<Chain>* chains, std::vector<TimeSpan>* tangled) {
  Reach reach;
  make_reach(score, &reach);
  long steps_left = kAllSteps;
  Chains finder(score, chains, &steps_left);
  for (int g = 0; g < group_count(score); ++g) {
    const std::size_t before = chains->size();
    bool whole = true;
    for (const std::vector<int>& operations : forms.distinct) {
      finder.form = forms.notes[operations[0]];
      finder.forms = operations;
      whole = whole && finder.from(g);
    }
    if (whole) continue;
    tangled->push_back(reach_from(score, reach, g));
    chains->resize(before);
  }
  merge_same_chains(chains);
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
  std::vector<std::vector<int>> by_root(chains.size());
  for (int c = 0; c < size; ++c) by_root[find_root(parent, c)].push_back(c);
  std::vector<std::vector<int>> passages;
  for (std::vector<int>& passage : by_root)
    if (!passage.empty()) passages.push_back(std::move(passage));
  return passages;
}

// The notes of a passage's chains, in time order.
std::vector<int> notes_of_passage(const std::vector<Chain>& chains,
                                  const std::vector<int>& members,
                                  const TimedNote* notes) {
  std::vector<int> out;
  for (int c : members)
    out.insert(out.end(), chains[c].notes.begin(), chains[c].notes.end());
  sort_items(&out, [&](int a, int b) { return earlier(notes, a, b); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The best set of a passage's chains, added to `taken`; false if the search
// ran out of choices.
bool solve_passage(const std::vector<Chain>& chains,
                   const std::vector<int>& members,
                   const std::vector<int>& passage_notes, long budget,
                   long* choices_left, std::vector<int>* taken) {
  Packing packing(chains, passage_notes.size(), budget, choices_left);
  packing.chains = members;
  // Each note's place in the passage, found among the notes by number.
  std::vector<int> ids = passage_notes;
  std::sort(ids.begin(), ids.end());
  const std::vector<int> places = sorted_places(
      static_cast<int>(passage_notes.size()),
      [&](int a, int b) { return passage_notes[a] < passage_notes[b]; });
  const auto local_of = [&](int x) {
    return places[static_cast<std::size_t>(
        std::lower_bound(ids.begin(), ids.end(), x) - ids.begin())];
  };
  packing.chains_at.resize(passage_notes.size());
  packing.heads.resize(passage_notes.size());
  packing.open_through.assign(passage_notes.size(), 0);
  for (std::size_t c = 0; c < members.size(); ++c) {
    std::vector<int> notes_of;
    for (int x : chains[members[c]].notes) {
      notes_of.push_back(local_of(x));
      packing.chains_at[local_of(x)].push_back(static_cast<int>(c));
      ++packing.open_through[local_of(x)];
    }
    std::vector<int> sorted = notes_of;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 1; k <= 3 && k < sorted.size(); ++k)
      for (int m = sorted[k - 1] + 1; m <= sorted[k]; ++m)
        packing.heads[m].push_back(static_cast<int>(c));
    packing.notes_of.push_back(std::move(notes_of));
    packing.sorted_notes.push_back(std::move(sorted));
  }
  for (std::size_t x = 0; x < passage_notes.size(); ++x)
    packing.coverable.add(static_cast<int>(x), 1);
  // The likeliest chains first, so that a good way is found early and
  // bounds the others: a statement as written runs with little silence,
  // while a chain that borrows notes from other statements, however many,
  // waits for them.
  const auto likelier = [&](int a, int b) {
    const Chain& x = chains[members[a]];
    const Chain& y = chains[members[b]];
    if (x.silence != y.silence) return x.silence < y.silence;
    if (x.notes.size() != y.notes.size())
      return x.notes.size() > y.notes.size();
    return x.changes < y.changes;
  };
  for (std::vector<int>& list : packing.chains_at) sort_items(&list, likelier);
  packing.owners.assign(passage_notes.size(), 0);
  packing.owner.assign(passage_notes.size(), -1);
  packing.taken.assign(members.size(), 0);
  packing.closed.assign(members.size(), 0);
  packing.best_from(0, kNothing);
  *choices_left -= packing.work;
  if (packing.aborted) return false;
  for (int c : packing.best_taken()) taken->push_back(members[c]);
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
  const std::vector<WovenStatement>& listed = *out;
  const std::vector<int> order =
      sorted_places(static_cast<int>(out->size()), [&](int a, int b) {
        const int x = first(listed[a]);
        const int y = first(listed[b]);
        if (x != y) return earlier(notes, x, y);
        return index(listed[a].form) < index(listed[b].form);
      });
  std::vector<WovenStatement> sorted;
  sorted.reserve(order.size());
  for (int k : order) sorted.push_back(std::move((*out)[k]));
  out->swap(sorted);
}

// The search, with `share` of the work it may do, 1 in full.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void search_woven(const int* row, const TimedNote* notes, int count,
                  std::int64_t longest_silence, long share, WovenSearch* out) {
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
  long choices_left = kAllWork / share;
  for (const std::vector<int>& members : passages_of(chains, count)) {
    const std::vector<int> passage_notes =
        notes_of_passage(chains, members, notes);
    TimeSpan span{notes[passage_notes.front()].start, 0};
    bool touched = false;
    for (int x : passage_notes) {
      span.to = std::max(span.to, notes[x].end);
      touched = touched || in_tangle(notes[x].start);
    }
    // In time order, and, where notes that only chains clashing with the
    // rest could hold lie at the end and keep every way open until there,
    // backwards: each with a part of the work first, then with more.
    if (touched) {
      out->unsearched.push_back(span);
      continue;
    }
    const std::vector<int> backwards(passage_notes.rbegin(),
                                     passage_notes.rend());
    const long budget = kWorkInOnePassage / share;
    if (!solve_passage(chains, members, passage_notes, budget / 8,
                       &choices_left, &taken) &&
        !solve_passage(chains, members, backwards, budget / 2, &choices_left,
                       &taken) &&
        !solve_passage(chains, members, passage_notes, budget, &choices_left,
                       &taken))
      out->unsearched.push_back(span);
  }
  merge_spans(&out->unsearched);
  list_statements(chains, taken, forms, notes, &out->statements);
}

}  // namespace

// The roles are in the names, as in the declaration.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void find_woven_statements(const int* row, const TimedNote* notes, int count,
                           std::int64_t longest_silence, WovenSearch* out) {
  search_woven(row, notes, count, longest_silence, 1, out);
}

namespace {

// What a search's statements are worth, each chain counted once.
Worth worth_of(const WovenSearch& search, const TimedNote* notes, int count) {
  Worth w{0, 0, 0};
  std::vector<char> covered(static_cast<std::size_t>(count), 0);
  Index chains;
  for (const WovenStatement& s : search.statements) {
    std::vector<int> key = s.notes;
    std::sort(key.begin(), key.end());
    bool made = false;
    chains.place(key.data(), static_cast<int>(key.size()), &made);
    if (!made) continue;
    for (int x : s.notes) {
      w.covered += covered[x] == 0 ? 1 : 0;
      covered[x] = 1;
    }
    Chain c{s.notes, {0}, {}, {}, 0, 0};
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
  std::vector<int> held;  // sorted and each once when ranked
  int notes[kNotas] = {};
};

struct Suggestions {
  const Score& score;
  std::vector<Suggestion> rows;  // in the order first found
  int chain[kNotas] = {};
  long left = 0;
  long all_left = kAllProposalSteps;

  explicit Suggestions(const Score& s) : score(s) {}

  // Each chain's notes, and each row by the smallest of its forms: many
  // chains have the same notes, and many rows the same forms.
  Index pitches;
  std::vector<int> row_of_pitches;
  Index row_keys;

  void found() {
    int pcs[kNotas];
    for (int i = 0; i < kNotas; ++i) pcs[i] = score.notes[chain[i]].pc;
    bool made = false;
    const int heard = pitches.place(pcs, kNotas, &made);
    if (made) {
      const std::uint64_t key = row_key(pcs);
      const int halves[2] = {static_cast<int>(key >> 32U),
                             static_cast<int>(key & 0xffffffffU)};
      const int row = row_keys.place(halves, 2, &made);
      if (made) {
        rows.emplace_back();
        std::copy(pcs, pcs + kNotas, rows.back().notes);
      }
      row_of_pitches.push_back(row);
    }
    std::vector<int>& held = rows[row_of_pitches[heard]].held;
    held.insert(held.end(), chain, chain + kNotas);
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
  for (Suggestion& s : suggestions.rows) {
    std::sort(s.held.begin(), s.held.end());
    s.held.erase(std::unique(s.held.begin(), s.held.end()), s.held.end());
    likeliest.push_back(&s);
  }
  // The rows whose chains hold the most notes, of equal ones the first
  // found.
  const std::vector<int> order =
      sorted_places(static_cast<int>(likeliest.size()), [&](int a, int b) {
        return likeliest[a]->held.size() > likeliest[b]->held.size();
      });
  std::vector<const Suggestion*> ranked;
  ranked.reserve(order.size());
  for (int k : order) ranked.push_back(likeliest[k]);
  likeliest.swap(ranked);
  if (likeliest.size() > static_cast<std::size_t>(kRowsTried))
    likeliest.resize(kRowsTried);
  // Of those tried, the row whose statements are worth most; of equal ones,
  // the likeliest.
  const Suggestion* best = nullptr;
  Worth best_worth{-1, 0, 0};
  WovenSearch search;
  for (const Suggestion* s : likeliest) {
    search_woven(s->notes, notes, count, longest_silence, kProposalShare,
                 &search);
    const Worth w = worth_of(search, notes, count);
    if (better(w, best_worth)) {
      best = s;
      best_worth = w;
    }
  }
  if (best == nullptr) return false;
  std::copy(best->notes, best->notes + kNotas, row);
  return true;
}
