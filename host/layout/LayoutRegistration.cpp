/*
 * Builds the layout's part of the host's object model in two passes. First the layout's source
 * files put their implementation factories into the factory registry; then the class registry
 * learns which implementation ID serves which interface of which boss. Code elsewhere in the
 * layout asks a boss for an interface and tests the pointer, so the tables here decide what an
 * object can do. One implementation can serve several bosses: geometry, for instance, is shared by
 * spreads, pages, frames and text areas.
 */
#include "host/layout/LayoutRegistration.h"

#include "host/commands/CommandIDs.h"
#include "host/layout/LayoutIDs.h"
#include "host/object/ClassRegistry.h"
#include "host/object/HostClassIDs.h"
#include "host/text/TextIDs.h"

void DefineLayoutBosses() {
  FactoryRegistry& factories = FactoryRegistry::Instance();
  AddPageItemFactories(factories);
  AddSpreadFactories(factories);
  AddTextFrameFactories(factories);
  AddLayoutUtilsFactories(factories);
  AddMoveCommandFactories(factories);
  AddGraphicsPortFactories(factories);
  AddWaxFactories(factories);
  AddClipboardFactories(factories);

  ClassRegistry& classes = ClassRegistry::Instance();
  // These bosses get interfaces but no DefineClass call here, unlike the layout's own classes
  // below, so they have to be defined before this runs.
  classes.AddInterface(kDocBoss, IID_ISPREADLIST, kSpreadListImpl);
  classes.AddInterface(kTextStoryBoss, IID_IFRAMELIST, kFrameListImpl);
  classes.AddInterface(kUtilsBoss, IID_ILAYOUTUTILS, kLayoutUtilsImpl);
  classes.AddInterface(kUtilsBoss, IID_IFRAMEUTILS, kFrameUtilsImpl);

  classes.DefineClass(kSpreadBoss, "kSpreadBoss");
  classes.AddInterface(kSpreadBoss, IID_ISPREAD, kSpreadImpl);
  classes.AddInterface(kSpreadBoss, IID_IHIERARCHY, kHierarchyImpl);
  classes.AddInterface(kSpreadBoss, IID_IGEOMETRY, kGeometryImpl);
  classes.AddInterface(kSpreadBoss, IID_ITRANSFORM, kTransformImpl);

  // A page gets geometry but no transform or hierarchy: its bounds are kept in the spread's
  // coordinates, and the spread lists its pages apart from its frames.
  classes.DefineClass(kPageBoss, "kPageBoss");
  classes.AddInterface(kPageBoss, IID_IGEOMETRY, kGeometryImpl);

  // Text frames and plain graphic frames share this class; FrameUtils tells them apart by the
  // class of the frame's first child.
  classes.DefineClass(kSplineItemBoss, "kSplineItemBoss");
  classes.AddInterface(kSplineItemBoss, IID_IHIERARCHY, kHierarchyImpl);
  classes.AddInterface(kSplineItemBoss, IID_IGEOMETRY, kGeometryImpl);
  classes.AddInterface(kSplineItemBoss, IID_ITRANSFORM, kTransformImpl);

  classes.DefineClass(kMultiColumnItemBoss, "kMultiColumnItemBoss");
  classes.AddInterface(kMultiColumnItemBoss, IID_IHIERARCHY, kHierarchyImpl);
  classes.AddInterface(kMultiColumnItemBoss, IID_IGEOMETRY, kGeometryImpl);
  classes.AddInterface(kMultiColumnItemBoss, IID_ITRANSFORM, kTransformImpl);
  classes.AddInterface(kMultiColumnItemBoss, IID_IMULTICOLUMNTEXTFRAME, kMultiColumnTextFrameImpl);

  classes.DefineClass(kMoveRelativeCmdBoss, "kMoveRelativeCmdBoss");
  classes.AddInterface(kMoveRelativeCmdBoss, IID_ICOMMAND, kMoveRelativeCmdImpl);
  // The command reads its offset from its own boss; without this interface its Do fails.
  classes.AddInterface(kMoveRelativeCmdBoss, IID_IPOINTDATA, kPointDataImpl);

  classes.DefineClass(kRecordingGraphicsPortBoss, "kRecordingGraphicsPortBoss");
  classes.AddInterface(kRecordingGraphicsPortBoss, IID_IGRAPHICSPORT, kRecordingGraphicsPortImpl);
  classes.AddInterface(kRecordingGraphicsPortBoss, IID_IGRAPHICSPORTRECORD, kGraphicsPortRecordImpl);

  // Composed text is not stored: the wax bosses live in memory, the strand on the story is rebuilt.
  classes.AddInterface(kTextStoryBoss, IID_IWAXSTRAND, kWaxStrandImpl);
  classes.DefineClass(kWaxLineBoss, "kWaxLineBoss");
  classes.AddInterface(kWaxLineBoss, IID_IWAXLINE, kWaxLineImpl);
  classes.AddInterface(kWaxLineBoss, IID_IWAXLINESHAPE, kWaxLineShapeImpl);
  classes.DefineClass(kWaxRunBoss, "kWaxRunBoss");
  classes.AddInterface(kWaxRunBoss, IID_IWAXRUN, kWaxRunImpl);
  classes.AddInterface(kWaxRunBoss, IID_IWAXGLYPHS, kWaxGlyphsImpl);
  classes.AddInterface(kWaxRunBoss, IID_IWAXRENDERDATA, kWaxRenderDataImpl);
  classes.AddInterface(kWaxRunBoss, IID_IWAXRUNSHAPE, kWaxRunShapeImpl);

  classes.DefineClass(kCutTextCmdBoss, "kCutTextCmdBoss");
  classes.AddInterface(kCutTextCmdBoss, IID_ICOMMAND, kCutTextCmdImpl);
  classes.DefineClass(kPasteTextCmdBoss, "kPasteTextCmdBoss");
  classes.AddInterface(kPasteTextCmdBoss, IID_ICOMMAND, kPasteTextCmdImpl);

  classes.DefineClass(kDrawingStyleBoss, "kDrawingStyleBoss");
  classes.AddInterface(kDrawingStyleBoss, IID_IDRAWINGSTYLE, kDrawingStyleImpl);
  classes.AddInterface(kDrawingStyleBoss, IID_ICOMPOSITIONSTYLE, kCompositionStyleImpl);
}
