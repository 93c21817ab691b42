/*
 * Declares the per-subsystem functions and the one that joins their results, which the plug-in
 * object hands to the host. A new subsystem needs its declaration here and a call in
 * ZelcorFactoryList; without the call its factories stay out of the list.
 */
#pragma once

#include <vector>

#include "host/object/ImplementationFactory.h"

// Each subsystem adds the factories of its implementations.
void ZelcorEngineFactories(std::vector<ImplementationFactory>* factories);
void ZelcorFunctionFactories(std::vector<ImplementationFactory>* factories);
void ZelcorContextFactories(std::vector<ImplementationFactory>* factories);
void ZelcorCellTextFactories(std::vector<ImplementationFactory>* factories);
void ZelcorDocumentFactories(std::vector<ImplementationFactory>* factories);
void ZelcorSelectionFactories(std::vector<ImplementationFactory>* factories);
void ZelcorTableOpsFactories(std::vector<ImplementationFactory>* factories);
void ZelcorScriptingFactories(std::vector<ImplementationFactory>* factories);

// Every implementation factory of the plug-in.
std::vector<ImplementationFactory> ZelcorFactoryList();
