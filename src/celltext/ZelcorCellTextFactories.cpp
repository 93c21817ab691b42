/*
 * Appends one factory for each implementation behind formulas in text to the caller's list: the
 * two markers with their data, the objects that answer questions about a span, and the commands.
 * Each entry ties a class to the implementation ID it is made under, so the two must stay matched.
 * The function only appends: entries already in the list stay, and a second call would add the
 * same fourteen again.
 */
#include "src/celltext/ZelcorAddFormulaCmd.h"
#include "src/celltext/ZelcorConvertTextToFormulaCmd.h"
#include "src/celltext/ZelcorDeleteFormulaCmd.h"
#include "src/celltext/ZelcorEvaluateFormulaCmd.h"
#include "src/celltext/ZelcorFormulaAttrReport.h"
#include "src/celltext/ZelcorFormulaEndOwnedItem.h"
#include "src/celltext/ZelcorFormulaFormatType.h"
#include "src/celltext/ZelcorFormulaOtherMarkerData.h"
#include "src/celltext/ZelcorFormulaOwnedItem.h"
#include "src/celltext/ZelcorFormulaTextThread.h"
#include "src/celltext/ZelcorInsertFormulaCmd.h"
#include "src/celltext/ZelcorRemoveFormulaCmd.h"
#include "src/celltext/ZelcorSetupDefaultAttributesCmd.h"
#include "src/celltext/ZelcorTextIndexData.h"
#include "src/common/ZelcorFactoryList.h"
#include "src/common/ZelcorID.h"

void ZelcorCellTextFactories(std::vector<ImplementationFactory>* factories) {
  // The persistent form of the macro goes with implementations that keep values in the database,
  // such as a marker's link to the other marker.
  factories->push_back(CREATE_PERSIST_PMINTERFACE(ZelcorFormulaOwnedItem, kZelcorFormulaOwnedItemImpl));
  factories->push_back(CREATE_PERSIST_PMINTERFACE(ZelcorFormulaFormatType, kZelcorFormulaFormatTypeImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorSetupDefaultAttributesCmd, kZelcorSetupDefaultAttributesCmdImpl));
  factories->push_back(CREATE_PERSIST_PMINTERFACE(ZelcorFormulaEndOwnedItem, kZelcorFormulaEndOwnedItemImpl));
  factories->push_back(CREATE_PERSIST_PMINTERFACE(ZelcorFormulaOtherMarkerData, kZelcorFormulaOtherMarkerDataImpl));
  // The plain form fits here because the span is worked out from the markers when asked for, which
  // leaves nothing to store.
  factories->push_back(CREATE_PMINTERFACE(ZelcorFormulaTextThread, kZelcorFormulaTextThreadImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorTextIndexData, kZelcorTextIndexDataImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorFormulaAttrReport, kZelcorFormulaAttrReportImpl));
  // Commands take the plain form too: what outlasts them is the change they make to the document.
  factories->push_back(CREATE_PMINTERFACE(ZelcorInsertFormulaCmd, kZelcorInsertFormulaCmdImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorEvaluateFormulaCmd, kZelcorEvaluateFormulaCmdImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorAddFormulaCmd, kZelcorAddFormulaCmdImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorDeleteFormulaCmd, kZelcorDeleteFormulaCmdImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorRemoveFormulaCmd, kZelcorRemoveFormulaCmdImpl));
  factories->push_back(CREATE_PMINTERFACE(ZelcorConvertTextToFormulaCmd, kZelcorConvertTextToFormulaCmdImpl));
}
