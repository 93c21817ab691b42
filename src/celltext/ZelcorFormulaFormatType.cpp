/*
 * Transfers the format type through a local value, so a failed read leaves the member as it was.
 */
#include "src/celltext/ZelcorFormulaFormatType.h"

#include "host/db/IPMStream.h"

void ZelcorFormulaFormatType::ReadWrite(IPMStream* stream, ImplementationID) {
  int32 value = static_cast<int32>(mFormatType);
  stream->XferInt32(value);
  if (stream->IsReading() && !stream->Failed()) mFormatType = static_cast<FormatType>(value);
}
