// The rows of published twelve-tone works, and which of them a row is a form
// of. Pure: no input or output.
#ifndef DODECA_CATALOGUE_H_
#define DODECA_CATALOGUE_H_

#include "operations.h"
#include "pitch_class.h"

struct CataloguedRow {
  const char* composer;
  const char* opus;  // empty where the work has none
  const char* work;
  int row[kNotas];
};

constexpr int kCatalogued = 71;
extern const CataloguedRow kCatalogue[kCatalogued];

/// A catalogued row, by its index in kCatalogue, and the operation that
/// takes it to the row sought.
struct WorkMatch {
  int work;
  Operation operation;
};

/// A row is kept by at most one operation besides T0, so no catalogued row
/// matches more than twice.
constexpr int kMaxWorkMatches = 2 * kCatalogued;

/// Fills `matches` with every catalogued row C and operation X such that
/// X(C) is `serie`, in the catalogue's order and then the operations'; returns
/// how many.
int find_works(const int* serie, WorkMatch* matches);

#endif  // DODECA_CATALOGUE_H_
