// Expat made to stop at the first entity a document declares of its own, in
// the internal subset of its DOCTYPE: general or parameter, before any is
// used. No MusicXML writer declares any, and they can make a parser expand
// without end. Expat is built without DTD processing, so a parameter
// entity's declaration reaches no handler of its own: the subset's markup
// is looked at as it passes, each declaration's first token whole, and a
// general entity's the same way.
#ifndef DODECA_XML_ENTITIES_H_
#define DODECA_XML_ENTITIES_H_

#include <expat.h>

#include <cstring>

/// `Data`, the parser's user data, has the parser as `parser` and a
/// `refuse()` that records why the parser was stopped.
template <typename Data>
void refuse_declared_entities(XML_Parser parser) {
  XML_SetDoctypeDeclHandler(
      parser,
      [](void* data, const XML_Char*, const XML_Char*, const XML_Char*,
         int internal_subset) {
        if (internal_subset == 0) return;
        XML_SetDefaultHandler(
            static_cast<Data*>(data)->parser,
            [](void* inner, const XML_Char* text, int length) {
              if (length < 8 || std::strncmp(text, "<!ENTITY", 8) != 0) return;
              auto* d = static_cast<Data*>(inner);
              d->refuse();
              XML_StopParser(d->parser, XML_FALSE);
            });
      },
      [](void* data) {
        XML_SetDefaultHandler(static_cast<Data*>(data)->parser, nullptr);
      });
}

#endif  // DODECA_XML_ENTITIES_H_
