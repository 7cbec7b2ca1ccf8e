// The input panel's keyboard in the skin's colours: its keys as the skin's
// button faces (fill and caption of the normal and pressed face), the panel
// behind them as the disabled face.
#pragma once

// Hands the colours of the loaded skin to the keyboard (the button frames must
// be cut already); without frames the plain buttons' colours.
void InstallInputPanelColours();
