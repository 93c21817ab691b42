#pragma once

#include "host/object/ImplementationFactory.h"

// The layout's part of the host's start-up. Application::Start calls DefineLayoutBosses once, after the
// text model's bosses exist (a story boss carries the frame list).
void DefineLayoutBosses();

// Each source file of the layout hands its implementation factories to DefineLayoutBosses.
void AddPageItemFactories(FactoryRegistry& factories);
void AddSpreadFactories(FactoryRegistry& factories);
void AddTextFrameFactories(FactoryRegistry& factories);
void AddLayoutUtilsFactories(FactoryRegistry& factories);
void AddMoveCommandFactories(FactoryRegistry& factories);
void AddGraphicsPortFactories(FactoryRegistry& factories);
void AddWaxFactories(FactoryRegistry& factories);
// The clipboard's commands, in host/text/ClipboardUtils.cpp.
void AddClipboardFactories(FactoryRegistry& factories);
