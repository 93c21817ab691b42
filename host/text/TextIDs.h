#pragma once

#include "host/object/HostIDs.h"
#include "host/strings/UTF32TextChar.h"

// Identifiers of the host's text model: stories, owned items, attributes, styles.

// Classes.
constexpr ClassID kTextStoryBoss(0x301);
constexpr ClassID kStyleBoss(0x302);
constexpr ClassID kOwnedItemStrandBoss(0x303);  // names the owned-item strand of a story
constexpr ClassID kParaAttrStrandBoss(0x304);   // names the strand of character and paragraph attributes
constexpr ClassID kTextAttrUIDBoss(0x310);      // generic attributes, one value each
constexpr ClassID kTextAttrInt16Boss(0x311);
constexpr ClassID kTextAttrInt32Boss(0x312);
constexpr ClassID kTextAttrBooleanBoss(0x313);
constexpr ClassID kTextAttrStringBoss(0x314);
constexpr ClassID kCharStyleAttrBoss(0x315);  // the character style applied to text (ITextAttrUID)
constexpr ClassID kParaStyleAttrBoss(0x316);  // the paragraph style applied to text (ITextAttrUID)
constexpr ClassID kTestOwnedItemBoss(0x3F0);  // a plain owned item for the host's own checks

// Interfaces.
constexpr PMIID IID_ITEXTMODEL(0x301);
constexpr PMIID IID_ITEXTSTORYTHREAD(0x302);
constexpr PMIID IID_IITEMSTRAND(0x303);
constexpr PMIID IID_IOWNEDITEM(0x304);
constexpr PMIID IID_ITEXTMODELMEMENTO(0x305);
constexpr PMIID IID_ICOMPOSESCANNER(0x306);
constexpr PMIID IID_ITEXTATTRIBUTES(0x307);
constexpr PMIID IID_ISTYLEINFO(0x308);
constexpr PMIID IID_ISTYLEGROUPMANAGER(0x309);
constexpr PMIID IID_ITEXTMODELCMDS(0x30A);
constexpr PMIID IID_ITEXTATTRUID(0x310);
constexpr PMIID IID_ITEXTATTRINT16(0x311);
constexpr PMIID IID_ITEXTATTRINT32(0x312);
constexpr PMIID IID_ITEXTATTRBOOLEAN(0x313);
constexpr PMIID IID_ITEXTATTRSTRING(0x314);

// Implementations.
constexpr ImplementationID kTextModelImpl(0x301);
constexpr ImplementationID kTextStoryThreadImpl(0x302);  // the story's primary thread
constexpr ImplementationID kItemStrandImpl(0x303);
constexpr ImplementationID kComposeScannerImpl(0x304);
constexpr ImplementationID kStyleTextAttributesImpl(0x305);
constexpr ImplementationID kStyleInfoImpl(0x306);
constexpr ImplementationID kWorkspaceTextAttributesImpl(0x307);
constexpr ImplementationID kStyleGroupManagerImpl(0x308);
constexpr ImplementationID kTextModelCmdsImpl(0x309);
constexpr ImplementationID kTestOwnedItemImpl(0x30A);
constexpr ImplementationID kTextAttrUIDImpl(0x310);
constexpr ImplementationID kTextAttrInt16Impl(0x311);
constexpr ImplementationID kTextAttrInt32Impl(0x312);
constexpr ImplementationID kTextAttrBooleanImpl(0x313);
constexpr ImplementationID kTextAttrStringImpl(0x314);

// Characters with a role in the text model.
constexpr UTF32TextChar kTextChar_CR(0x000D);
constexpr UTF32TextChar kTextChar_Table(0x0016);
constexpr UTF32TextChar kTextChar_TableContinued(0x0017);
constexpr UTF32TextChar kTextChar_ObjectReplacementCharacter(0xFFFC);

// Text commands, and the data they carry.
constexpr ClassID kInsertTextCmdBoss(0x320);
constexpr ClassID kDeleteTextCmdBoss(0x321);
constexpr ClassID kReplaceTextCmdBoss(0x322);
constexpr ClassID kApplyTextAttrCmdBoss(0x323);
constexpr ClassID kApplyTextStyleCmdBoss(0x324);
constexpr ClassID kClearTextOverridesCmdBoss(0x325);
constexpr PMIID IID_ITEXTCMDDATA(0x320);
constexpr ImplementationID kInsertTextCmdImpl(0x320);
constexpr ImplementationID kDeleteTextCmdImpl(0x321);
constexpr ImplementationID kReplaceTextCmdImpl(0x322);
constexpr ImplementationID kApplyTextAttrCmdImpl(0x323);
constexpr ImplementationID kApplyTextStyleCmdImpl(0x324);
constexpr ImplementationID kClearTextOverridesCmdImpl(0x325);
constexpr ImplementationID kTextCmdDataImpl(0x326);

// The document's stories and the style unpacker on a database's root.
constexpr ClassID kNewStoryCmdBoss(0x326);
constexpr ClassID kDeleteStoryCmdBoss(0x327);
constexpr PMIID IID_ISTORYLIST(0x30B);
constexpr PMIID IID_ISTYLEUNPACKER(0x30C);
// The protocol on which a story announces a change of several text ranges at once; the changed-by object
// is a std::vector<RangeData> of the ranges.
constexpr PMIID IID_ITEXTRANGELIST(0x30D);
constexpr ImplementationID kStoryListImpl(0x30B);
constexpr ImplementationID kStyleUnpackerImpl(0x30C);
constexpr ImplementationID kNewStoryCmdImpl(0x327);
constexpr ImplementationID kDeleteStoryCmdImpl(0x328);

// Several texts inserted by one command (IInsertTextsCmdData).
constexpr ClassID kInsertTextsCmdBoss(0x328);
constexpr PMIID IID_IINSERTTEXTSCMDDATA(0x30E);
constexpr ImplementationID kInsertTextsCmdImpl(0x329);
constexpr ImplementationID kInsertTextsCmdDataImpl(0x32A);
