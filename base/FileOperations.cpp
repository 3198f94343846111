#include "base/FileOperations.h"

namespace fw {

IFileOperations& SystemFileOperations() {
    static CSystemFileOperations operations;
    return operations;
}

}  // namespace fw
