// The shop's and the lucky wheel's buttons, callable for scripted runs: each
// opens its screen when it is not up and presses the button there. False,
// doing nothing more, when the screen offers no such button now; true when
// it was pressed, whatever then happened (a refusal shows its tip, if any).
#pragma once

// The buy button of the shop card showing that item: grants the item when its
// condition holds (a time warp then sends flying coins from the card); a
// refused Diamond row shows "Not enough diamonds", other refused rows
// nothing. False for an id that has no card. A shop that was not up is
// closed again afterwards.
bool ActBuy(int itemId);

// The wheel's spin button: one "Spin" rewarded advert, then a row drawn by
// weight ("Get Spin: <index>"), the 3-second turn and the payout with its
// flying icons. "Please wait, AD not ready" when no advert is ready. False
// while the wheel is still turning (the button is ignored then).
bool ActSpin();
// The spin window's wheel is turning towards a drawn row.
bool SpinTurning();
