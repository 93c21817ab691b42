/*
 * Numbers the tables' classes, interfaces and implementations, which the table code uses to create
 * objects, query them and recognise commands. Numbers repeat across the three kinds, so 0x401 is a
 * class, an interface and an implementation, but they do not repeat within one kind. A new entry
 * therefore needs a number that is free in its own kind.
 */
#pragma once

#include "host/object/HostIDs.h"

// Identifiers of the host's tables.

// Classes.
constexpr ClassID kTableModelBoss(0x401);
constexpr ClassID kCellContentBoss(0x402);    // a table cell's text
constexpr ClassID kCellStyleAttrBoss(0x403);  // the cell style applied to a cell (ITextAttrUID)

// Interfaces.
constexpr PMIID IID_ITABLEMODEL(0x401);
constexpr PMIID IID_ICELLCONTENT(0x402);
constexpr PMIID IID_ITABLEUTILS(0x403);
constexpr PMIID IID_ITABLEMODELLIST(0x404);
constexpr PMIID IID_ITABLECOMMANDS(0x405);
constexpr PMIID IID_IGRIDADDRESSDATA(0x406);
// Read by the merge, cell style and both cell override commands.
constexpr PMIID IID_IGRIDAREADATA(0x407);
// Read by the insert, delete and convert commands, for rows and columns alike.
constexpr PMIID IID_IROWCOLUMNRANGEDATA(0x408);
constexpr PMIID IID_INEWTABLECMDDATA(0x409);
constexpr PMIID IID_ITABLECOPYPASTEDATA(0x40A);

// Implementations.
constexpr ImplementationID kTableModelImpl(0x401);
constexpr ImplementationID kCellContentImpl(0x402);
// TableModel::ReadCellText compares a cell class's thread implementation with this number before
// it casts to CellStoryThread.
constexpr ImplementationID kCellStoryThreadImpl(0x403);
constexpr ImplementationID kTableUtilsImpl(0x404);
constexpr ImplementationID kTableModelListImpl(0x405);
constexpr ImplementationID kTableCommandsImpl(0x406);
constexpr ImplementationID kTableOwnedItemImpl(0x407);

// Table commands. Each takes its table (or, creating, its story) from its item list and broadcasts on the
// IID_ITABLEMODEL protocol with its own class as the change.
constexpr ClassID kNewTableCmdBoss(0x420);
constexpr ClassID kDeleteTableCmdBoss(0x421);
constexpr ClassID kDuplicateTableCmdBoss(0x422);
constexpr ClassID kInsertRowsCmdBoss(0x423);
constexpr ClassID kInsertColumnsCmdBoss(0x424);
constexpr ClassID kDeleteRowsCmdBoss(0x425);
constexpr ClassID kDeleteColumnsCmdBoss(0x426);
constexpr ClassID kCopyPasteCellsCmdBoss(0x427);
constexpr ClassID kApplyCellStyleCmdBoss(0x428);
constexpr ClassID kMergeCellsCmdBoss(0x429);
constexpr ClassID kConvertRowsToBodyCmdBoss(0x42A);
// Each command implementation has the number of its boss, as 0x420 for both here.
constexpr ImplementationID kNewTableCmdImpl(0x420);
constexpr ImplementationID kDeleteTableCmdImpl(0x421);
constexpr ImplementationID kDuplicateTableCmdImpl(0x422);
constexpr ImplementationID kInsertRowsCmdImpl(0x423);
constexpr ImplementationID kInsertColumnsCmdImpl(0x424);
constexpr ImplementationID kDeleteRowsCmdImpl(0x425);
constexpr ImplementationID kDeleteColumnsCmdImpl(0x426);
constexpr ImplementationID kCopyPasteCellsCmdImpl(0x427);
constexpr ImplementationID kApplyCellStyleCmdImpl(0x428);
constexpr ImplementationID kMergeCellsCmdImpl(0x429);
constexpr ImplementationID kConvertRowsToBodyCmdImpl(0x42A);
// The data implementations start at 0x430, clear of the command implementations, which reach
// 0x42C.
constexpr ImplementationID kRowColumnRangeDataImpl(0x430);
constexpr ImplementationID kNewTableCmdDataImpl(0x431);
constexpr ImplementationID kTableCopyPasteDataImpl(0x432);
constexpr ImplementationID kGridAreaDataImpl(0x433);
constexpr ImplementationID kGridAddressDataImpl(0x434);
// These two and kApplyCellStyleCmdBoss are what TableCmd::Broadcast treats as formatting. Another
// command that only formats must be added to that test, or the story's observers will be told of
// it.
constexpr ClassID kApplyCellOverridesCmdBoss(0x42B);
constexpr ClassID kClearCellOverridesCmdBoss(0x42C);
constexpr PMIID IID_ICELLOVERRIDESDATA(0x40B);
constexpr ImplementationID kApplyCellOverridesCmdImpl(0x42B);
constexpr ImplementationID kClearCellOverridesCmdImpl(0x42C);
constexpr ImplementationID kCellOverridesDataImpl(0x435);
