/*
 * Registers factories for the subject and broadcast implementations, then maps interfaces of the
 * utilities, document and workspace classes to them by implementation ID.
 */
#include "host/notify/NotifyBosses.h"

#include "host/notify/BroadcastUtils.h"
#include "host/notify/NotifyIDs.h"
#include "host/notify/Subject.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostClassIDs.h"
#include "host/object/ImplementationFactory.h"

void DefineNotifyBosses() {
  FactoryRegistry& factories = FactoryRegistry::Instance();
  factories.Register(CREATE_PMINTERFACE(Subject, kSubjectImpl));
  factories.Register(CREATE_PMINTERFACE(BroadcastUtils, kBroadcastUtilsImpl));

  ClassRegistry& classes = ClassRegistry::Instance();
  classes.AddInterface(kUtilsBoss, IID_IBROADCASTUTILS, kBroadcastUtilsImpl);
  // Documents and workspaces share the implementation, not the instance: each Subject keeps its
  // own attachments.
  classes.AddInterface(kDocBoss, IID_ISUBJECT, kSubjectImpl);
  classes.AddInterface(kWorkspaceBoss, IID_ISUBJECT, kSubjectImpl);  // the document workspace inherits it
}
