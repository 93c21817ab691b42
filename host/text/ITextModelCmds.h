#pragma once

#include <boost/shared_ptr.hpp>

#include "host/object/IPMUnknown.h"
#include "host/strings/WideString.h"
#include "host/text/AttributeBossList.h"
#include "host/text/IInsertTextsCmdData.h"

class ICommand;

// On a story: makes its text commands, ready to process. Each returns a new counted command, or nil.
// A command whose position or length lies outside the story fails with 1 when processed and changes
// nothing.
class ITextModelCmds : public IPMUnknown {
 public:
  virtual ICommand* InsertCmd(TextIndex position, const boost::shared_ptr<WideString>& text,
                              const void* reserved = nullptr) = 0;
  // Inserts each text at its position of the story as it is before the command (IInsertTextsCmdData: the
  // texts one after another in one string), under one notification: the range on the command runs from
  // the first position to the end of the last text. A position that is no insertion point, out of order,
  // lengths that do not share out the string, or a text that cannot be stored fail the command with 1,
  // which then changes nothing.
  virtual ICommand* InsertTextsCmd(std::vector<IInsertTextsCmdData::Insertion> insertions, WideString texts) = 0;
  virtual ICommand* DeleteCmd(TextIndex start, int32 length, int32 option = 0) = 0;
  virtual ICommand* ReplaceCmd(TextIndex start, int32 length, const boost::shared_ptr<WideString>& text,
                               const void* reserved = nullptr) = 0;
  // The strand class names which attributes change; the host keeps character and paragraph attributes
  // in one strand, so any value is taken.
  virtual ICommand* ApplyCmd(TextIndex start, int32 length, const boost::shared_ptr<AttributeBossList>& attributes,
                             ClassID strandClass) = 0;
  virtual ICommand* ApplyStyleCmd(TextIndex start, int32 length, UID style, bool16 paragraphStyle) = 0;
  // Clears the overrides of the classes in the list, or with no list every override but the styles.
  virtual ICommand* ClearOverridesCmd(TextIndex start, int32 length,
                                      const boost::shared_ptr<AttributeBossList>& classes) = 0;
};
