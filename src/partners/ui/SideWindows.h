// The partners' side windows that other registers open through the hand-over directory: the document
// files and the received calls of a record (the customer card's and the partner card's buttons).
#pragma once

void InstallPartnerSideWindows();
