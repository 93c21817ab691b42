#pragma once

#include "host/db/UID.h"
#include "host/object/HostTypes.h"

class IDataBase;

// Host start-up of the text model: its bosses and the text defaults of workspaces.
namespace TextHost {
// Defines the text bosses and adds text defaults and styles to the workspace bosses.
void RegisterTextBosses();
// Gives a new workspace its root styles; does nothing for one that has them.
void SetUpWorkspace(IDataBase* db, UID workspace);
// The workspace whose text defaults and root styles apply in the database: the document's workspace, or
// the root of a database that is a workspace itself.
UID FindWorkspace(IDataBase* db);
// A count that grows with every change of what resolving an attribute through the styles reads: a
// style's attributes or parent, a workspace's text defaults or styles, in any database.
uint64 GetStyleGeneration();
void StylesChanged();
}  // namespace TextHost
