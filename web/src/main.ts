// Entry of the application page.
document.getElementById('app')?.append('Vespane');
