#pragma once

#include "host/layout/PMPoint.h"
#include "host/object/IDataInterfaces.h"

// A point or an offset carried by a command, such as the distance of a move.
using IPointData = IValueData<PMPoint>;
