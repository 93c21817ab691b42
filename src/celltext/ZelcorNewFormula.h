#pragma once

#include "host/db/UIDRef.h"
#include "host/object/HostTypes.h"

class IItemStrand;
class ITextModel;

// What the insert command has just made and read for a formula, told to the add and evaluate commands it
// processes for it. They take it only for that formula and only where the story's strand still binds the
// start marker at the told index; otherwise they look it all up as for any formula.
struct ZelcorNewFormula {
  UIDRef formula;  // its start marker
  UID endMarker;
  ITextModel* textModel;
  IItemStrand* strand;  // the story's owned-item strand
  UID story;
  TextIndex start;  // of the start marker; the end marker follows it
  UID context;      // as ZelcorAddFormulaCmd::ContextAt read it at start
  UID table;

  // The formula told now for item, when the strand still binds it at its start; else nil.
  static const ZelcorNewFormula* ToldFor(const UIDRef& item);

  // Tells a formula to the commands processed while it lives; the one told before holds again after.
  class Telling {
   public:
    explicit Telling(const ZelcorNewFormula& made);
    ~Telling();
    Telling(const Telling&) = delete;
    Telling& operator=(const Telling&) = delete;

   private:
    const ZelcorNewFormula* mBefore;
  };
};
