#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Writes a fuzz input to a file of the given name in a folder of its own (the same folder for the
// whole run) and returns its path: for readers that take an open file.
QString writeFuzzFile(const QString &name, const uint8_t *data, size_t size);
