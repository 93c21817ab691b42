#pragma once

#include "host/object/HostIDs.h"

class IDataBase;

// What a front end does for a document it opens or creates, until the plug-in answers the host's
// document signals itself.
namespace ZelcorDocumentUtils {
// Attaches (or detaches) the story observer of every story of the document; attaching twice is
// attaching once. Returns the number of stories handled.
int32 AttachStoryObservers(IDataBase* db);
int32 DetachStoryObservers(IDataBase* db);
// Gives the document workspace the application workspace's three view settings, through the view-setting
// commands and only for the values that differ. kFailure when a setting or a command is missing or fails.
ErrorCode CopyApplicationViewSettings(IDataBase* db);
}  // namespace ZelcorDocumentUtils
