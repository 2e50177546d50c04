/*
 * Forwards the error text to the shared message dialog; both functions behave alike and ignore
 * their other arguments, so null pointers are accepted there.
 */
#include "QV_Quotation/Tools/Quotation_ErrorTools.h"

#include <QString>

#include "QV_Quotation/Tools/Quotation_DrawTools.h"

void Quotation_ErrorTools::processErrorResponse(const ResponseVO*, std::int64_t, const std::string& errorMsg) {
  Quotation_DrawTools::showDialogWithMessage(QString::fromStdString(errorMsg));
}

void Quotation_ErrorTools::processNSError(const VelkError*, const std::string& errorMsg) {
  Quotation_DrawTools::showDialogWithMessage(QString::fromStdString(errorMsg));
}
