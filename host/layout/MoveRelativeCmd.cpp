/*
 * Shifts a list of page items and announces the change on the document. Do makes the moves and
 * reports its outcome through the global error code; DoNotify sends one message that names all the
 * items of the list. The offset comes from the point data on the command's own boss, so a caller
 * must fill both that and the item list before the command is processed.
 */
#include "host/commands/Command.h"
#include "host/commands/ErrorUtils.h"
#include "host/db/IDataBase.h"
#include "host/layout/IPointData.h"
#include "host/layout/ITransform.h"
#include "host/layout/LayoutIDs.h"
#include "host/layout/LayoutRegistration.h"
#include "host/notify/IBroadcastUtils.h"
#include "host/notify/ListLazyNotificationData.h"
#include "host/object/DataInterfaceImpls.h"
#include "host/object/InterfacePtr.h"
#include "host/services/UtilsBoss.h"

namespace {

// Moves page items by the offset in its point data, each in its parent's coordinates. An item that
// cannot move fails the command, and the host takes back the items moved before it.
class MoveRelativeCmd : public Command {
 public:
  explicit MoveRelativeCmd(IPMUnknown* boss) : Command(boss) {}

 protected:
  void Do() override {
    const UIDList* items = GetItemList();
    InterfacePtr<IPointData> offset(this, IID_IPOINTDATA);
    // An empty list counts as a failure, not as a move of nothing.
    if (items == nullptr || items->IsEmpty() || items->GetDataBase() == nullptr || !offset) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    for (int32 i = 0; i < items->Length(); ++i) {
      InterfacePtr<ITransform> transform(items->GetRef(i), IID_ITRANSFORM);
      if (!transform) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return;
      }
      // An item listed together with its parent shifts twice on the pasteboard: with no scaling or
      // rotation, an offset of (10, 0) takes it 20 to the right.
      transform->Translate(offset->Get().X(), offset->Get().Y());
    }
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  }

  void DoNotify() override {
    const UIDList* items = GetItemList();
    InterfacePtr<IBroadcastUtils> broadcast(static_cast<IBroadcastUtils*>(UtilsBoss::QueryUtils(IID_IBROADCASTUTILS)));
    if (items == nullptr || !broadcast) return;
    auto* data = new ListLazyNotificationData<UID>();
    for (UID item : items->GetUIDs()) data->ItemChanged(item);
    broadcast->BroadcastModelChange(items->GetDataBase(), kItemsChangedMessage, IID_IDOCUMENTCHANGE_PROTOCOL, this,
                                    data);
  }

  PMString* CreateName() override { return new PMString("Move"); }
};

using PointData = ValueDataImpl<PMPoint, false>;

}  // namespace

void AddMoveCommandFactories(FactoryRegistry& factories) {
  factories.Register(CREATE_PMINTERFACE(MoveRelativeCmd, kMoveRelativeCmdImpl));
  factories.Register(CREATE_PMINTERFACE(PointData, kPointDataImpl));
}
