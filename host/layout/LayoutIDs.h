#pragma once

#include "host/object/HostIDs.h"

// Identifiers of the host's layout: spreads, pages, frames, composition and drawing. Values the plug-in
// names by role keep the host's values; the others are the layout's own, 0x500 to 0x5FF.

// Classes.
constexpr ClassID kSpreadBoss(0x501);
constexpr ClassID kPageBoss(0x502);
constexpr ClassID kSplineItemBoss(0x503);       // a frame on a spread
constexpr ClassID kMultiColumnItemBoss(0x504);  // the text area of a text frame
constexpr ClassID kWaxLineBoss(0x505);
constexpr ClassID kWaxRunBoss(0x506);
constexpr ClassID kRecordingGraphicsPortBoss(0x507);
constexpr ClassID kDrawingStyleBoss(0x508);
constexpr ClassID kCutTextCmdBoss(0x520);
constexpr ClassID kPasteTextCmdBoss(0x521);
constexpr ClassID kMoveRelativeCmdBoss(0x2C03);

// Messages. The host's layout and table commands report on the document's subject under one protocol; a
// change of existing page items comes as kItemsChangedMessage.
constexpr ClassID kItemsChangedMessage(0x1006);
constexpr PMIID IID_IDOCUMENTCHANGE_PROTOCOL(0x1012);

// Interfaces.
constexpr PMIID IID_ISPREADLIST(0x501);
constexpr PMIID IID_ISPREAD(0x502);
constexpr PMIID IID_IGEOMETRY(0x503);
constexpr PMIID IID_ITRANSFORM(0x504);
constexpr PMIID IID_IFRAMELIST(0x505);
constexpr PMIID IID_ILAYOUTUTILS(0x506);
constexpr PMIID IID_IWAXSTRAND(0x507);
constexpr PMIID IID_IWAXLINE(0x508);
constexpr PMIID IID_IWAXRUN(0x509);
constexpr PMIID IID_IWAXGLYPHS(0x50A);
constexpr PMIID IID_IWAXRENDERDATA(0x50B);
constexpr PMIID IID_IWAXRUNSHAPE(0x50C);
constexpr PMIID IID_IWAXLINESHAPE(0x50D);
constexpr PMIID IID_ITEXTADORNMENT(0x50E);
constexpr PMIID IID_ITEXTADORNMENTDATA(0x50F);
constexpr PMIID IID_IGRAPHICSPORT(0x510);
constexpr PMIID IID_IDRAWINGSTYLE(0x511);
constexpr PMIID IID_ICOMPOSITIONSTYLE(0x512);
constexpr PMIID IID_IPOINTDATA(0x513);
constexpr PMIID IID_IGRAPHICSPORTRECORD(0x514);
constexpr PMIID IID_IATTRREPORT(0x515);  // on text attributes (host/text/IAttrReport.h)
constexpr PMIID IID_IHIERARCHY(0x2C04);
constexpr PMIID IID_IFRAMEUTILS(0x2C38);
constexpr PMIID IID_IMULTICOLUMNTEXTFRAME(0xCA12);

// Implementations.
constexpr ImplementationID kSpreadListImpl(0x501);
constexpr ImplementationID kSpreadImpl(0x502);
constexpr ImplementationID kGeometryImpl(0x503);
constexpr ImplementationID kTransformImpl(0x504);
constexpr ImplementationID kHierarchyImpl(0x505);
constexpr ImplementationID kMultiColumnTextFrameImpl(0x506);
constexpr ImplementationID kFrameListImpl(0x507);
constexpr ImplementationID kLayoutUtilsImpl(0x508);
constexpr ImplementationID kFrameUtilsImpl(0x509);
constexpr ImplementationID kWaxStrandImpl(0x50A);
constexpr ImplementationID kWaxLineImpl(0x50B);
constexpr ImplementationID kWaxRunImpl(0x50C);
constexpr ImplementationID kRecordingGraphicsPortImpl(0x50D);
constexpr ImplementationID kDrawingStyleImpl(0x50E);
constexpr ImplementationID kPointDataImpl(0x50F);
constexpr ImplementationID kMoveRelativeCmdImpl(0x510);
constexpr ImplementationID kGraphicsPortRecordImpl(0x511);
constexpr ImplementationID kWaxLineShapeImpl(0x512);
constexpr ImplementationID kWaxGlyphsImpl(0x513);
constexpr ImplementationID kWaxRenderDataImpl(0x514);
constexpr ImplementationID kWaxRunShapeImpl(0x515);
constexpr ImplementationID kCompositionStyleImpl(0x516);
constexpr ImplementationID kCutTextCmdImpl(0x520);
constexpr ImplementationID kPasteTextCmdImpl(0x521);
