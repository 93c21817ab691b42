/*
 * Holds the stored state that places page items: the tree of parents and children, an item's
 * bounds and its transform. InnerToPasteboardMatrix joins tree and transforms by climbing from an
 * item and multiplying the matrices on the way. Setters call PreDirty before they change a field,
 * and a new setter should keep that order. ReadWrite serves both directions of a stream with the
 * same code. AddChild and RemoveChild keep an item's parent link in step with its entry in the
 * parent's child list.
 */
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/db/IPMStream.h"
#include "host/db/UIDList.h"
#include "host/layout/IGeometry.h"
#include "host/layout/IHierarchy.h"
#include "host/layout/ITransform.h"
#include "host/layout/LayoutIDs.h"
#include "host/layout/LayoutRegistration.h"
#include "host/object/CPMUnknown.h"
#include "host/object/InterfacePtr.h"

namespace {

// The order left, top, right, bottom is the stored format. PMRect has no setters for its sides, so
// the values pass through locals, and a failed read leaves the rectangle as it was.
void XferRect(IPMStream* stream, PMRect& rect) {
  PMReal left = rect.Left(), top = rect.Top(), right = rect.Right(), bottom = rect.Bottom();
  stream->XferRealNumber(left);
  stream->XferRealNumber(top);
  stream->XferRealNumber(right);
  stream->XferRealNumber(bottom);
  if (stream->IsReading() && !stream->Failed()) rect = PMRect(left, top, right, bottom);
}

class Hierarchy : public CPMUnknown<IHierarchy> {
 public:
  explicit Hierarchy(IPMUnknown* boss) : CPMUnknown<IHierarchy>(boss) {}

  UID GetParentUID() const override { return mParent; }
  IHierarchy* QueryParent() const override {
    IDataBase* db = ::GetDataBase(this);
    if (db == nullptr || mParent == kInvalidUID) return nullptr;
    return static_cast<IHierarchy*>(db->Instantiate(mParent, IID_IHIERARCHY));
  }
  int32 GetChildCount() const override { return static_cast<int32>(mChildren.size()); }
  UID GetChildUID(int32 index) const override {
    if (index < 0 || index >= GetChildCount()) return kInvalidUID;
    return mChildren[static_cast<size_t>(index)];
  }
  IHierarchy* QueryChild(int32 index) const override {
    IDataBase* db = ::GetDataBase(this);
    const UID child = GetChildUID(index);
    if (db == nullptr || child == kInvalidUID) return nullptr;
    return static_cast<IHierarchy*>(db->Instantiate(child, IID_IHIERARCHY));
  }
  // A negative or too large position appends. The child leaves its old parent first, so the
  // position counts without it: in A, B, C, moving A to position 2 gives B, C, A.
  void AddChild(UID child, int32 position) override {
    IDataBase* db = ::GetDataBase(this);
    if (db == nullptr || child == kInvalidUID || child == ::GetUID(this)) return;
    InterfacePtr<IHierarchy> childHierarchy(db, child, IID_IHIERARCHY);
    if (!childHierarchy) return;
    // The cast reaches the private mParent and SetParent; it holds as long as this class is the
    // sole implementation behind IID_IHIERARCHY.
    auto* childImpl = static_cast<Hierarchy*>(childHierarchy.get());
    if (childImpl->mParent != kInvalidUID) {
      InterfacePtr<IHierarchy> oldParent(childImpl->QueryParent());
      if (oldParent) oldParent->RemoveChild(child);
    }
    PreDirty();
    if (position < 0 || position > GetChildCount()) {
      mChildren.push_back(child);
    } else {
      mChildren.insert(mChildren.begin() + position, child);
    }
    childImpl->SetParent(::GetUID(this));
  }
  bool16 RemoveChild(UID child) override {
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
      if (*it != child) continue;
      PreDirty();
      mChildren.erase(it);
      InterfacePtr<IHierarchy> childHierarchy(::GetDataBase(this), child, IID_IHIERARCHY);
      if (childHierarchy) static_cast<Hierarchy*>(childHierarchy.get())->SetParent(kInvalidUID);
      return kTrue;
    }
    return kFalse;
  }

  void ReadWrite(IPMStream* stream, ImplementationID) {
    UID parent = mParent;
    // The parent goes to the stream as a reference and the children as owned objects, so ownership
    // runs down the tree and not back up.
    stream->XferReference(parent);
    UIDList children(::GetDataBase(this));
    for (UID child : mChildren) children.Append(child);
    children.ReadWriteXferObject(stream);
    if (stream->IsReading() && !stream->Failed()) {
      mParent = parent;
      mChildren = children.GetUIDs();
    }
  }

 private:
  void SetParent(UID parent) {
    if (parent == mParent) return;
    PreDirty();
    mParent = parent;
  }

  UID mParent;
  std::vector<UID> mChildren;  // owned: deleting an item deletes what it holds
};

class Geometry : public CPMUnknown<IGeometry> {
 public:
  explicit Geometry(IPMUnknown* boss) : CPMUnknown<IGeometry>(boss) {}
  PMRect GetPathBoundingBox() const override { return mBounds; }
  PMRect GetBBox(const PMMatrix& transform) const override { return transform.Transform(mBounds); }
  void SetPathBoundingBox(const PMRect& bounds) override {
    if (bounds == mBounds) return;
    PreDirty();
    mBounds = bounds;
  }
  void ReadWrite(IPMStream* stream, ImplementationID) { XferRect(stream, mBounds); }

 private:
  PMRect mBounds;
};

class Transform : public CPMUnknown<ITransform> {
 public:
  explicit Transform(IPMUnknown* boss) : CPMUnknown<ITransform>(boss) {}
  PMMatrix GetInnerToParentMatrix() const override { return mMatrix; }
  void SetInnerToParentMatrix(const PMMatrix& matrix) override {
    if (matrix == mMatrix) return;
    PreDirty();
    mMatrix = matrix;
  }
  // Multiplying from the left moves the item in parent coordinates: with a doubling and a tx of 5,
  // a move by 10 gives tx 15, where the other order would give 25.
  void Translate(PMReal dx, PMReal dy) override { SetInnerToParentMatrix(PMMatrix::Translation(dx, dy) * mMatrix); }
  void ReadWrite(IPMStream* stream, ImplementationID) {
    PMReal v[6] = {mMatrix.A(), mMatrix.B(), mMatrix.C(), mMatrix.D(), mMatrix.Tx(), mMatrix.Ty()};
    for (PMReal& value : v) stream->XferRealNumber(value);
    if (stream->IsReading() && !stream->Failed()) mMatrix = PMMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
  }

 private:
  PMMatrix mMatrix;
};

}  // namespace

// A null transform gives the identity. A frame at (100, 50) on a spread at (0, 828) maps its inner
// (0, 0) to (100, 878).
PMMatrix InnerToPasteboardMatrix(const ITransform* transform) {
  if (transform == nullptr) return PMMatrix();
  PMMatrix matrix = transform->GetInnerToParentMatrix();
  InterfacePtr<IHierarchy> hierarchy(transform, IID_IHIERARCHY);
  // The bound stops at a hierarchy that (wrongly) loops back on itself.
  for (int depth = 0; hierarchy && depth < 64; ++depth) {
    InterfacePtr<IHierarchy> parent(hierarchy->QueryParent());
    if (!parent) break;
    InterfacePtr<ITransform> parentTransform(parent, IID_ITRANSFORM);
    // The parent's matrix goes on the left because it applies after the inner ones; a parent
    // without a transform is passed over, but the climb goes on.
    if (parentTransform) matrix = parentTransform->GetInnerToParentMatrix() * matrix;
    hierarchy = parent;
  }
  return matrix;
}

// Registered with the persistent macro, as all three classes carry a ReadWrite.
void AddPageItemFactories(FactoryRegistry& factories) {
  factories.Register(CREATE_PERSIST_PMINTERFACE(Hierarchy, kHierarchyImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(Geometry, kGeometryImpl));
  factories.Register(CREATE_PERSIST_PMINTERFACE(Transform, kTransformImpl));
}
