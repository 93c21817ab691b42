/*
 * Creates spreads and frames in a document database and answers where page items lie. Three
 * coordinate spaces meet here: a frame's bounds start at its own origin, its transform places it
 * on the spread, and the spread's transform places that on the pasteboard, where spreads are
 * stacked downwards. The creating methods check their arguments, set up the new object and link it
 * to its parent or list last. The queries climb the hierarchy from an item, and a failed lookup
 * answers kInvalidUID, -1 or an empty rectangle.
 */
#include "host/db/IDataBase.h"
#include "host/db/IPMPersist.h"
#include "host/layout/IFrameList.h"
#include "host/layout/IFrameUtils.h"
#include "host/layout/IGeometry.h"
#include "host/layout/IHierarchy.h"
#include "host/layout/ILayoutUtils.h"
#include "host/layout/IMultiColumnTextFrame.h"
#include "host/layout/ISpread.h"
#include "host/layout/ISpreadList.h"
#include "host/layout/ITransform.h"
#include "host/layout/IWaxStrand.h"
#include "host/layout/LayoutIDs.h"
#include "host/layout/LayoutRegistration.h"
#include "host/object/CPMUnknown.h"
#include "host/object/InterfacePtr.h"

namespace {

// Room between spreads on the pasteboard.
constexpr PMReal kSpreadGap = 36.0;

class LayoutUtils : public CPMUnknown<ILayoutUtils> {
 public:
  explicit LayoutUtils(IPMUnknown* boss) : CPMUnknown<ILayoutUtils>(boss) {}

  UID NewSpread(IDataBase* db, int32 pageCount, PMReal pageWidth, PMReal pageHeight) override {
    if (db == nullptr || pageCount < 1 || !(pageWidth > 0.0) || !(pageHeight > 0.0)) return kInvalidUID;
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), IID_ISPREADLIST);
    if (!spreads) return kInvalidUID;
    PMReal top = 0.0;
    if (spreads->GetSpreadCount() > 0) {
      // If the last spread starts at 0 and its pages are 792 high, its bottom lies at 792 and the
      // new spread starts at 792 + 36 = 828.
      top = GetPasteboardBounds(UIDRef(db, spreads->GetNthSpreadUID(spreads->GetSpreadCount() - 1))).Bottom() +
            kSpreadGap;
    }
    const UID spreadUID = db->NewUID(kSpreadBoss);
    InterfacePtr<ISpread> spread(db, spreadUID, IID_ISPREAD);
    InterfacePtr<IGeometry> geometry(db, spreadUID, IID_IGEOMETRY);
    InterfacePtr<ITransform> transform(db, spreadUID, IID_ITRANSFORM);
    if (!spread || !geometry || !transform) return kInvalidUID;
    geometry->SetPathBoundingBox(PMRect(0.0, 0.0, pageWidth * pageCount, pageHeight));
    transform->SetInnerToParentMatrix(PMMatrix::Translation(0.0, top));
    for (int32 i = 0; i < pageCount; ++i) {
      const UID page = db->NewUID(kPageBoss);
      InterfacePtr<IGeometry> pageGeometry(db, page, IID_IGEOMETRY);
      // Pages lie edge to edge in the spread's coordinates: with a width of 600, the page at index
      // 1 covers x from 600 to 1200. GetLayoutOrdinal relies on this.
      if (pageGeometry) pageGeometry->SetPathBoundingBox(PMRect(pageWidth * i, 0.0, pageWidth * (i + 1), pageHeight));
      spread->AddPage(page);
    }
    spreads->AddSpread(spreadUID);
    return spreadUID;
  }

  // Answers the text area, not the frame around it; GetPageItem leads from the area to the frame.
  UID NewTextFrame(const UIDRef& spread, const PMRect& bounds, UID story) override {
    IDataBase* db = spread.GetDataBase();
    if (db == nullptr || story == kInvalidUID) return kInvalidUID;
    // Looked up before anything is created, so that a UID without a frame list leaves no empty
    // frame on the spread.
    InterfacePtr<IFrameList> frameList(db, story, IID_IFRAMELIST);
    if (!frameList) return kInvalidUID;
    const UID frame = NewGraphicFrame(spread, bounds);
    if (frame == kInvalidUID) return kInvalidUID;
    const UID area = db->NewUID(kMultiColumnItemBoss);
    InterfacePtr<IGeometry> geometry(db, area, IID_IGEOMETRY);
    InterfacePtr<IMultiColumnTextFrame> text(db, area, IID_IMULTICOLUMNTEXTFRAME);
    InterfacePtr<IHierarchy> frameHierarchy(db, frame, IID_IHIERARCHY);
    if (!geometry || !text || !frameHierarchy) return kInvalidUID;
    // The area fills the frame and keeps the identity transform, so its coordinates are the
    // frame's own.
    geometry->SetPathBoundingBox(PMRect(0.0, 0.0, bounds.Width(), bounds.Height()));
    text->SetTextModelUID(story);
    frameHierarchy->AddChild(area);
    frameList->AddFrame(area);
    return area;
  }

  UID NewGraphicFrame(const UIDRef& spread, const PMRect& bounds) override {
    IDataBase* db = spread.GetDataBase();
    if (db == nullptr || db->GetClass(spread.GetUID()) != kSpreadBoss) return kInvalidUID;
    InterfacePtr<IHierarchy> spreadHierarchy(spread, IID_IHIERARCHY);
    if (!spreadHierarchy) return kInvalidUID;
    const UID frame = db->NewUID(kSplineItemBoss);
    InterfacePtr<IGeometry> geometry(db, frame, IID_IGEOMETRY);
    InterfacePtr<ITransform> transform(db, frame, IID_ITRANSFORM);
    if (!geometry || !transform) return kInvalidUID;
    // The size goes into the geometry and the position into the transform, so a later move changes
    // just the transform.
    geometry->SetPathBoundingBox(PMRect(0.0, 0.0, bounds.Width(), bounds.Height()));
    transform->SetInnerToParentMatrix(PMMatrix::Translation(bounds.Left(), bounds.Top()));
    spreadHierarchy->AddChild(frame);
    return frame;
  }

  // Climbs until the parent is a spread. From a text area the first step finds the frame as
  // parent, the second finds the spread, and the frame is the answer. An item whose chain ends
  // without a spread gives kInvalidUID, and the depth bound ends a chain that loops.
  UID GetPageItem(const UIDRef& item) const override {
    IDataBase* db = item.GetDataBase();
    if (db == nullptr) return kInvalidUID;
    UID current = item.GetUID();
    for (int depth = 0; depth < 64 && current != kInvalidUID; ++depth) {
      InterfacePtr<IHierarchy> hierarchy(db, current, IID_IHIERARCHY);
      if (!hierarchy) return kInvalidUID;
      const UID parent = hierarchy->GetParentUID();
      if (db->GetClass(parent) == kSpreadBoss) return current;
      current = parent;
    }
    return kInvalidUID;
  }

  // Counts pages from 0 through the whole document. With two earlier spreads of two pages each, an
  // item centred on the second page of its spread gets 2 + 2 + 1 = 5.
  int32 GetLayoutOrdinal(const UIDRef& item) const override {
    IDataBase* db = item.GetDataBase();
    const UID pageItem = GetPageItem(item);
    if (pageItem == kInvalidUID) return -1;
    InterfacePtr<IHierarchy> hierarchy(db, pageItem, IID_IHIERARCHY);
    InterfacePtr<IGeometry> geometry(db, pageItem, IID_IGEOMETRY);
    InterfacePtr<ITransform> transform(db, pageItem, IID_ITRANSFORM);
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), IID_ISPREADLIST);
    if (!hierarchy || !geometry || !transform || !spreads) return -1;
    const UID spreadUID = hierarchy->GetParentUID();
    const int32 spreadIndex = spreads->GetSpreadIndex(spreadUID);
    InterfacePtr<ISpread> spread(db, spreadUID, IID_ISPREAD);
    if (spreadIndex < 0 || !spread) return -1;
    int32 ordinal = 0;
    for (int32 i = 0; i < spreadIndex; ++i) {
      InterfacePtr<ISpread> earlier(db, spreads->GetNthSpreadUID(i), IID_ISPREAD);
      if (earlier) ordinal += earlier->GetNumPages();
    }
    // The frame's centre in the spread's coordinates, where the pages' bounds are kept.
    const PMPoint centre = geometry->GetBBox(transform->GetInnerToParentMatrix()).GetCenter();
    for (int32 i = 0; i < spread->GetNumPages(); ++i) {
      InterfacePtr<IGeometry> page(db, spread->GetNthPageUID(i), IID_IGEOMETRY);
      // PointIn counts edges as inside, so a centre on the border of two pages goes to the one
      // with the lower index.
      if (page && page->GetPathBoundingBox().PointIn(centre)) return ordinal + i;
    }
    // A centre that lies on none of the spread's pages counts with the spread's first page.
    return ordinal;
  }

  PMRect GetPasteboardBounds(const UIDRef& item) const override {
    InterfacePtr<IGeometry> geometry(item, IID_IGEOMETRY);
    InterfacePtr<ITransform> transform(item, IID_ITRANSFORM);
    if (!geometry) return PMRect();
    return geometry->GetBBox(InnerToPasteboardMatrix(transform));
  }

  int32 RecomposeDocument(IDataBase* db) override {
    if (db == nullptr) return 0;
    int32 rebuilt = 0;
    for (UID uid : db->GetObjectUIDs()) {
      InterfacePtr<IWaxStrand> wax(db, uid, IID_IWAXSTRAND);
      if (wax) rebuilt += wax->Recompose();
    }
    return rebuilt;
  }
};

class FrameUtils : public CPMUnknown<IFrameUtils> {
 public:
  explicit FrameUtils(IPMUnknown* boss) : CPMUnknown<IFrameUtils>(boss) {}
  // A text area itself answers false, as does a frame without children; just the first child is
  // looked at.
  bool16 IsTextFrame(const IPMUnknown* pageItem) const override {
    if (pageItem == nullptr) return kFalse;
    IDataBase* db = ::GetDataBase(pageItem);
    if (db == nullptr || ::GetClass(pageItem) != kSplineItemBoss) return kFalse;
    InterfacePtr<IHierarchy> hierarchy(pageItem, IID_IHIERARCHY);
    if (!hierarchy || hierarchy->GetChildCount() == 0) return kFalse;
    return db->GetClass(hierarchy->GetChildUID(0)) == kMultiColumnItemBoss;
  }
};

}  // namespace

void AddLayoutUtilsFactories(FactoryRegistry& factories) {
  factories.Register(CREATE_PMINTERFACE(LayoutUtils, kLayoutUtilsImpl));
  factories.Register(CREATE_PMINTERFACE(FrameUtils, kFrameUtilsImpl));
}
