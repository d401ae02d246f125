// The art-pack browser core shared by both viewers: the sorted entry table of a directory scan,
// the SAUCE records of its files, and the file list.
#pragma once

#include "browser/entry_table.h"
#include "browser/file_list.h"
#include "browser/sauce.h"
