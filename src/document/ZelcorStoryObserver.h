#pragma once

#include "host/notify/CObserver.h"

class ITextModel;

// On every story: while live updates are on, turns edits of table cells into re-evaluation of the
// formulas that read those cells. It changes nothing itself; the cells' dependency lists do the work.
class ZelcorStoryObserver : public CObserver {
 public:
  explicit ZelcorStoryObserver(IPMUnknown* boss);
  ~ZelcorStoryObserver() override;

  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
  // Attaches to the story's subject for text edits, range lists and table-model changes.
  void AutoAttach() override;
  void AutoDetach() override;
  void LazyUpdate(ISubject* theSubject, const PMIID& protocol, const LazyNotificationData* data) override;

  // Asks the dependency list of the table cell whose text holds the index to have its dependents
  // evaluated: queued when schedule is 1, at once when 0. Text outside table cells has no list.
  static void UpdateDependents(ITextModel* textModel, long index, short schedule);
};
