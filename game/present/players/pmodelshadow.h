// The players' shadows with the software driver: the darkening table of
// the shadow layer and the blob quads.
#pragma once

// Finds the blob slot and puts the shadow layer's hooks in place (a match
// with the software driver).
void PMODEL_loadBlobShadows();
