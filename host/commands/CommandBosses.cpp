/*
 * Registers implementations under their IDs, then defines two command classes that refer to those
 * IDs, one to create and one to delete UIDs.
 */
#include "host/commands/CommandBosses.h"

#include "host/commands/CommandIDs.h"
#include "host/commands/DeleteUIDCmd.h"
#include "host/commands/IRangeData.h"
#include "host/commands/NewUIDCmd.h"
#include "host/commands/NewUIDCmdData.h"
#include "host/object/ClassRegistry.h"
#include "host/object/DataInterfaceImpls.h"
#include "host/object/ImplementationFactory.h"

void DefineCommandBosses() {
  FactoryRegistry& factories = FactoryRegistry::Instance();
  factories.Register(CREATE_PMINTERFACE(NewUIDCmd, kNewUIDCmdImpl));
  factories.Register(CREATE_PMINTERFACE(DeleteUIDCmd, kDeleteUIDCmdImpl));
  factories.Register(CREATE_PMINTERFACE(NewUIDCmdData, kNewUIDCmdDataImpl));
  factories.Register(CREATE_PMINTERFACE(RangeDataImpl, kRangeDataImpl));
  // The range and UID data belong to neither class below; another class can name them by ID.
  factories.Register(CREATE_PMINTERFACE(UIDDataImpl<false>, kUIDRefDataImpl));

  ClassRegistry& classes = ClassRegistry::Instance();
  classes.DefineClass(kNewUIDCmdBoss, "kNewUIDCmdBoss");
  // CmdUtils::CreateCommand asks a new boss for IID_ICOMMAND, so this entry is what lets it return
  // the class as a command.
  classes.AddInterface(kNewUIDCmdBoss, IID_ICOMMAND, kNewUIDCmdImpl);
  classes.AddInterface(kNewUIDCmdBoss, IID_INEWUIDCMDDATA, kNewUIDCmdDataImpl);
  classes.DefineClass(kDeleteUIDCmdBoss, "kDeleteUIDCmdBoss");
  classes.AddInterface(kDeleteUIDCmdBoss, IID_ICOMMAND, kDeleteUIDCmdImpl);
}
