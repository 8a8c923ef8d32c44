// description: at the top: under ./
