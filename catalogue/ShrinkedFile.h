#pragma once

#include <QString>

// The smaller variant of an effect module file, and the result of EffectFile::sourceFile.
struct ShrinkedFile
{
    QString fileName;
    int byteSize = 0;
    int pageSize = 0;
};
