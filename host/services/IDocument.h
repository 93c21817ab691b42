#pragma once

#include <string>

#include "host/db/UIDRef.h"
#include "host/object/IPMUnknown.h"

// On a document's root (UID 1).
class IDocument : public IPMUnknown {
 public:
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& name) = 0;
  // The document workspace: the document's text defaults and settings.
  virtual UIDRef GetDocWorkSpace() const = 0;
};

// Documents the host has open.
namespace DocumentUtils {
// A new document with its workspace; nil before the host has started. The host owns it until it is closed.
IDocument* NewDocument(const std::string& name = "Untitled");
// Nil with a message when the file cannot be read or is damaged.
IDocument* OpenDocument(const std::string& path, std::string* error);
void CloseDocument(IDocument* document);
}  // namespace DocumentUtils
