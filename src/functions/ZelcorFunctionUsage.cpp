#include "src/functions/ZelcorFunctionUsage.h"

#include "host/db/IPMStream.h"

void ZelcorFunctionUsage::ReadWrite(IPMStream* stream, ImplementationID) {
  if (stream->IsReading()) {
    int32 count = 0;
    stream->XferInt32(count);
    if (stream->Failed()) return;
    mRecentFunctions.clear();
    // Read entry by entry so that a damaged count stops at the end of the data.
    for (int32 i = 0; i < count && !stream->Failed(); ++i) {
      ClassID functionClass;
      stream->XferID(functionClass);
      if (!stream->Failed()) mRecentFunctions.push_back(functionClass);
    }
  } else {
    int32 count = static_cast<int32>(mRecentFunctions.size());
    stream->XferInt32(count);
    for (ClassID functionClass : mRecentFunctions) stream->XferID(functionClass);
  }
}
