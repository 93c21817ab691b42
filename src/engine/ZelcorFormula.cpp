#include "src/engine/ZelcorFormula.h"

#include <algorithm>

#include "host/db/IPMPersist.h"
#include "host/db/IPMStream.h"
#include "host/object/InterfacePtr.h"
#include "src/common/ZelcorID.h"
#include "src/common/ZelcorLog.h"
#include "src/engine/ZelcorCycleCache.h"
#include "src/engine/ZelcorParser.h"
#include "src/engine/ZelcorTreeNode.h"
#include "src/engine/ZelcorTypes.h"

ZelcorFormula::AcyclicMark::AcyclicMark() = default;
ZelcorFormula::AcyclicMark::~AcyclicMark() = default;

ZelcorFormula::~ZelcorFormula() {
  if (mUnregistered) ZelcorCycleCache::RegistrationRestored();
  if (mPending) ZelcorCycleCache::RegistrationMade();
  DeleteTerms();
}

void ZelcorFormula::DeleteTerms() {
  for (ZelcorTerm* term : mRPN) delete term;
  mRPN.clear();
}

void ZelcorFormula::Clear() {
  if (mRPN.empty()) return;
  PreDirty();
  DeleteTerms();
  // Fewer references add no way between formulas; only this formula's own answer goes.
  ForgetAcyclic();
}

ErrorCode ZelcorFormula::SetString(const WideString& text, int32* errorPosition, int32* errorLength) {
  PreDirty();
  DeleteTerms();
  const ErrorCode parsed = ZelcorParser::ParseFormula(text, &mRPN, errorPosition, errorLength);
  ForgetAcyclic();
  // A named formula registers what it reads only when a reader registers, so it is never pending.
  if (!mPending && ::GetDataBase(this) != nullptr && ::GetClass(this) != kZelcorNameBoss) {
    mPending = true;
    ZelcorCycleCache::RegistrationPending();
  } else {
    ZelcorCycleCache::FormulaChanged(this);
  }
  return parsed;
}

const std::vector<UIDRef>* ZelcorFormula::GetAcyclicNames(uint64 stamp, IDataBase* db, ZelcorTerm* location) const {
  if (stamp == 0 || mAcyclic.mStamp != stamp || mAcyclic.mDataBase != db) return nullptr;
  if (location != nullptr && (mAcyclic.mLocation == nullptr || !mAcyclic.mLocation->IsEqual(location))) return nullptr;
  return &mAcyclic.mNames;
}

void ZelcorFormula::MarkAcyclic(uint64 stamp, IDataBase* db, ZelcorTerm* location, const std::vector<UIDRef>& names) {
  if (stamp == 0 || location == nullptr) return;
  mAcyclic.mLocation.reset(location->Duplicate());
  if (mAcyclic.mLocation == nullptr) return;
  mAcyclic.mStamp = stamp;
  mAcyclic.mDataBase = db;
  mAcyclic.mNames = names;
}

WideString ZelcorFormula::GetString() { return ZelcorTreeNode::PrintList(mRPN); }

ZelcorTerm* ZelcorFormula::GetNthTerm(int32 index) {
  if (index < 0 || index >= static_cast<int32>(mRPN.size())) return nullptr;
  return mRPN[static_cast<size_t>(index)];
}

void ZelcorFormula::ReadWrite(IPMStream* stream, ImplementationID) {
  if (stream->IsReading()) {
    // Read back by undo, opening or copying: what others found may no longer hold.
    ForgetAcyclic();
    ZelcorCycleCache::Invalidate();
    DeleteTerms();
    int32 count = 0;
    stream->XferInt32(count);
    // A damaged count cannot run past the data: every pass reads, and a failed read ends the list.
    for (; count > 0 && !stream->Failed(); --count) {
      int32 type = -1;
      stream->XferInt32(type);
      if (stream->Failed()) break;
      ZelcorTerm* term = nullptr;
      switch (type) {
        case ZelcorTerm::kNumber:
          term = new ZelcorNumberTerm(0.0);
          break;
        case ZelcorTerm::kName:
          term = new ZelcorNameTerm(WideString());
          break;
        case ZelcorTerm::kString:
          term = new ZelcorStringTerm(WideString());
          break;
        case ZelcorTerm::kOperator:
          term = new ZelcorOperatorTerm(UTF32TextChar(0));
          break;
        case ZelcorTerm::kFunction:
          term = new ZelcorFunctionTerm(kInvalidClass);
          break;
        case ZelcorTerm::kArray:
          term = new ZelcorArrayTerm();
          break;
        case ZelcorTerm::kAddress:
          term = new ZelcorAddressTerm(UIDRef(), kFalse, -1, kFalse, -1);
          break;
        default:
          // Plain, range and error terms are stored as their codes alone; unknown codes add nothing.
          break;
      }
      if (term == nullptr) continue;
      term->ReadWrite(stream);
      if (stream->Failed()) {
        // A term cut off by the end of the data is dropped; the terms before it stay.
        delete term;
        break;
      }
      mRPN.push_back(term);
    }
    return;
  }
  int32 count = static_cast<int32>(mRPN.size());
  stream->XferInt32(count);
  for (ZelcorTerm* term : mRPN) {
    int32 type = term->GetType();
    stream->XferInt32(type);
    term->ReadWrite(stream);
  }
}
