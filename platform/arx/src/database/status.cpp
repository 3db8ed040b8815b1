/*
 * Maps an Acad::ErrorStatus to text naming its own enumerator, for messages and diagnostics. A
 * local macro generates each case of the switch, turning a listed name into a case that returns
 * that name as a wide literal. Any status not in the list falls through to one fixed fallback
 * text.
 */
#include "arx/acadstrc.h"

const ACHAR* acadErrorStatusText(Acad::ErrorStatus status) {
    switch (status) {
// L## #name stringizes the enumerator and pastes the L prefix, so QEV_STATUS(eOk) expands to case
// Acad::eOk: return L"eOk"; the macro is undefined right after the list so it does not reach other
// code.
#define QEV_STATUS(name) case Acad::name: return L## #name;
        QEV_STATUS(eOk) QEV_STATUS(eNotImplementedYet) QEV_STATUS(eNotApplicable) QEV_STATUS(eInvalidInput)
        QEV_STATUS(eAmbiguousInput) QEV_STATUS(eAmbiguousOutput) QEV_STATUS(eOutOfMemory)
        QEV_STATUS(eBufferTooSmall) QEV_STATUS(eInvalidOpenState) QEV_STATUS(eEntityInInactiveLayout)
        QEV_STATUS(eHandleExists) QEV_STATUS(eNullHandle) QEV_STATUS(eBrokenHandle) QEV_STATUS(eUnknownHandle)
        QEV_STATUS(eHandleInUse) QEV_STATUS(eNullObjectPointer) QEV_STATUS(eNullObjectId)
        QEV_STATUS(eNullBlockName) QEV_STATUS(eContainerNotEmpty) QEV_STATUS(eNullEntityPointer)
        QEV_STATUS(eIllegalEntityType) QEV_STATUS(eKeyNotFound) QEV_STATUS(eDuplicateKey)
        QEV_STATUS(eInvalidIndex) QEV_STATUS(eDuplicateIndex) QEV_STATUS(eAlreadyInDb) QEV_STATUS(eOutOfDisk)
        QEV_STATUS(eDeletedEntry) QEV_STATUS(eNegativeValueNotAllowed) QEV_STATUS(eInvalidExtents)
        QEV_STATUS(eInvalidAdsName) QEV_STATUS(eInvalidSymbolTableName) QEV_STATUS(eInvalidKey)
        QEV_STATUS(eWrongObjectType) QEV_STATUS(eWrongDatabase) QEV_STATUS(eObjectToBeDeleted)
        QEV_STATUS(eInvalidDwgVersion) QEV_STATUS(eWasErased) QEV_STATUS(eWasOpenForRead)
        QEV_STATUS(eWasOpenForWrite) QEV_STATUS(eWasOpenForNotify) QEV_STATUS(eWasNotOpenForWrite)
        QEV_STATUS(eNotOpenForWrite) QEV_STATUS(eAtMaxReaders) QEV_STATUS(eNotInDatabase) QEV_STATUS(eNoDatabase)
        QEV_STATUS(eDuplicateRecordName) QEV_STATUS(eFileNotFound) QEV_STATUS(eFilerError)
        QEV_STATUS(eNotThatKindOfClass) QEV_STATUS(eLockViolation) QEV_STATUS(eInvalidFileExtension)
        QEV_STATUS(eBadDxfSequence) QEV_STATUS(eDwgNotRecoverable) QEV_STATUS(eInvalidDimStyle)
        QEV_STATUS(eDegenerateGeometry) QEV_STATUS(eNotInBlock) QEV_STATUS(eSelfReference)
        QEV_STATUS(eWasNotifying) QEV_STATUS(eInvalidLayer) QEV_STATUS(eCannotOpenFile)
        QEV_STATUS(eFileAccessErr) QEV_STATUS(eFileSystemErr) QEV_STATUS(eWasOpenForUndo) QEV_STATUS(eNullPtr)
        QEV_STATUS(eGeneralModelingFailure) QEV_STATUS(eNotAllowedForThisProxy)
        QEV_STATUS(eBadDwgFile) QEV_STATUS(eInvalidObjectId) QEV_STATUS(eInvalidOwnerObject)
        QEV_STATUS(eCannotScaleNonUniformly)
#undef QEV_STATUS
    }
    // Reached for every value outside the listed cases, including numbers cast to the enum that
    // name no listed status.
    return L"eUnknownError";
}
