// Status codes of the CAD host's API.
#pragma once
#include <cstdint>
#include "afx/CString.h"
#include "win/windows.h"

// ACHAR is a wide character, so every ACHAR string in this API is a wchar_t string, the same kind
// CString holds.
typedef wchar_t ACHAR;

namespace Adesk {
typedef int32_t Int32;
typedef uint32_t UInt32;
typedef int16_t Int16;
typedef uint16_t UInt16;
typedef int64_t Int64;
typedef uint64_t UInt64;
typedef uint8_t UInt8;
// Boolean is plain bool, so kTrue and kFalse compare directly with bool results.
typedef bool Boolean;
constexpr bool kTrue = true;
constexpr bool kFalse = false;
// IntPtr and UIntPtr are pointer-sized integers: intptr_t and uintptr_t.
typedef intptr_t IntPtr;
typedef uintptr_t UIntPtr;
}  // namespace Adesk

namespace Acad {
// Every value is numbered explicitly and runs 0 to 70 without gaps; eOk is 0, so any nonzero
// status is a failure. acadErrorStatusText turns a status into the name the programs print.
enum ErrorStatus {
    eOk = 0,
    eNotImplementedYet = 1,
    // The curve headers return this where a parameter does not exist: a ray has no end parameter,
    // and a construction line has neither a start nor an end parameter.
    eNotApplicable = 2,
    // Examples from the curve headers: a radius ratio outside (0, 1], a zero ray direction and a
    // null annotation id all return this status.
    eInvalidInput = 3,
    eAmbiguousInput = 4,
    eAmbiguousOutput = 5,
    eOutOfMemory = 6,
    eBufferTooSmall = 7,
    eInvalidOpenState = 8,
    eEntityInInactiveLayout = 9,
    eHandleExists = 10,
    eNullHandle = 11,
    eBrokenHandle = 12,
    eUnknownHandle = 13,
    eHandleInUse = 14,
    eNullObjectPointer = 15,
    eNullObjectId = 16,
    eNullBlockName = 17,
    eContainerNotEmpty = 18,
    eNullEntityPointer = 19,
    eIllegalEntityType = 20,
    eKeyNotFound = 21,
    eDuplicateKey = 22,
    eInvalidIndex = 23,
    eDuplicateIndex = 24,
    eAlreadyInDb = 25,
    eOutOfDisk = 26,
    eDeletedEntry = 27,
    eNegativeValueNotAllowed = 28,
    eInvalidExtents = 29,
    eInvalidAdsName = 30,
    eInvalidSymbolTableName = 31,
    eInvalidKey = 32,
    eWrongObjectType = 33,
    eWrongDatabase = 34,
    eObjectToBeDeleted = 35,
    eInvalidDwgVersion = 36,
    eWasErased = 37,
    eWasOpenForRead = 38,
    eWasOpenForWrite = 39,
    eWasOpenForNotify = 40,
    eWasNotOpenForWrite = 41,
    eNotOpenForWrite = 42,
    eAtMaxReaders = 43,
    eNotInDatabase = 44,
    eNoDatabase = 45,
    eDuplicateRecordName = 46,
    eFileNotFound = 47,
    eFilerError = 48,
    eNotThatKindOfClass = 49,
    eLockViolation = 50,
    eInvalidFileExtension = 51,
    eBadDxfSequence = 52,
    eDwgNotRecoverable = 53,
    eInvalidDimStyle = 54,
    eDegenerateGeometry = 55,
    eNotInBlock = 56,
    eSelfReference = 57,
    eWasNotifying = 58,
    eInvalidLayer = 59,
    eCannotOpenFile = 60,
    eFileAccessErr = 61,
    eFileSystemErr = 62,
    eWasOpenForUndo = 63,
    eNullPtr = 64,
    eGeneralModelingFailure = 65,
    eNotAllowedForThisProxy = 66,
    eBadDwgFile = 67,
    eInvalidObjectId = 68,
    eInvalidOwnerObject = 69,
    // AcDbEllipse::transformBy returns this for a matrix that shears, because the ellipse's axes
    // would no longer stay perpendicular.
    eCannotScaleNonUniformly = 70,
};
}  // namespace Acad

// The platform's status text, as the programs print it ("eOk", "eKeyNotFound", ...).
const ACHAR* acadErrorStatusText(Acad::ErrorStatus status);
