#pragma once

#include "host/object/HostTypes.h"

class IDataBase;
class IPMUnknown;
class IZelcorFormula;

// Stamps that tell whether a formula found off every cycle still is. Whether a formula lies on a cycle
// depends only on which formulas read which cells and names, never on values: a stamp grows with every
// change that can add a way from one formula to another (a formula whose cell or name is read, name
// tables, names, contexts, table structure, undo), and an answer kept with an equal stamp holds still.
class ZelcorCycleCache {
 public:
  // For stored formulas: a new formula that nothing reads yet leaves this stamp alone.
  static uint64 GetStoredStamp(IDataBase* db);
  // For formulas that are not stored (candidates), which no dependency list records: every change of
  // a stored formula counts.
  static uint64 GetCandidateStamp(IDataBase* db);

  // The formula's terms or registrations changed; others' answers are kept when nothing reads it.
  static void FormulaChanged(IZelcorFormula* formula);
  // Something changed that may add a way between formulas.
  static void Invalidate();

  // A formula's registrations were dropped (and are to be made again, or the formula goes); until every
  // such formula is registered again or gone, the lists of readers are not complete, so every change of
  // a formula counts.
  static void RegistrationDropped();
  static void RegistrationRestored();
  // A stored formula got new terms that are not registered yet (stored answers wait for the
  // registration, which tells whether anything reads it), or was registered after that.
  static void RegistrationPending();
  static void RegistrationMade();

  // Whether the formula cannot lie on a cycle because no formula reads its cell: it is a stored cell
  // formula whose cell's list of readers is empty while every stored formula's reads are registered.
  static bool IsUnread(IZelcorFormula* formula);
  // IsUnread for a formula whose cell's content is known already.
  static bool IsUnreadIn(IZelcorFormula* formula, IPMUnknown* cell);

  // Whether a formula can be reached by another: a stored named formula, or a stored cell formula
  // whose cell some formula reads (or whose place cannot be told); not one outside every cell.
  static bool CanBeReached(IZelcorFormula* formula);
};
