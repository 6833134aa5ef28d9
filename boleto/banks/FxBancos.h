#pragma once

// Makes the ten bank classes selectable through TFxBanco::SetTipoCobranca. Call once before the
// first slip component is configured; calling again is harmless.
void RegistrarBancosBoleto();
